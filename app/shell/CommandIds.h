#pragma once
// The program's command ids: every menu item, toolbar button and accelerator sends one of these
// to the main frame, which routes it view → document → frame → application (CommandTarget).
// Views, panes and dialogs of the other parts use these names; a part that handles a command of
// the frame adds its handler in CommandModules.cpp.
enum CommandId : int {
    // Project (application and document)
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 1004,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FILE1 = 57616,   // the recent files: ID_FILE_MRU_FILE1 + index, four of them
    ID_FILE_MRU_FILE4 = 57619,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_PROJECT_PACKAGING = 1005,

    // Work on the project
    ID_ADD_DRAWINGS = 1002,
    ID_FIND = 1008,
    ID_SIGN_DRAWINGS = 366,
    ID_SIGN_DRAWING = 1011,
    ID_REPORT_OUTPUT = 1012,
    ID_BATCH_PDF = 1013,
    ID_BATCH_PLT = 1014,
    // The BOM definitions of the active project: ID_BOM_DEFINITION_FIRST + n for the n-th (from 1);
    // the first id itself is the menu's placeholder.
    ID_BOM_DEFINITION_FIRST = 20000,
    ID_BOM_DEFINITION_LAST = 20015,

    // Settings
    ID_SETTINGS = 1015,
    ID_PLT_PDF_SETTINGS = 1016,
    ID_WATERMARK_SETTINGS = 1017,
    ID_SHOW_PRINT_OPTIONS = 1018,
    ID_FORM_LIST_SETTINGS = 1020,
    ID_SCALE_LIST_SETTINGS = 1021,

    // Panes (the batch's cancel, 156, is ID_CANCEL_TASKS of CMultiProgressBarDlg.h)
    ID_VIEW_OUTPUT = 334,
    ID_VIEW_BROWSER = 335,
    ID_STOP_PREVIEW = 129,

    // Help
    ID_HELP_CONTENTS = 57670,

    // Print mode (handled by the sheet view)
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_CLOSE_PRINT_MODE = 360,
    ID_REMOVE_DRAWING = 349,
    ID_ALIGN_MENU = 350,
    ID_SHOW_ALL_PROPERTIES = 346,
    ID_SHOW_DRAWING_LIST = 352,
    ID_ZOOM = 353,
    ID_ALIGN_CENTER = 355,
    ID_ALIGN_TOP_LEFT = 356,
    ID_ALIGN_BOTTOM_LEFT = 357,
    ID_ALIGN_TOP_RIGHT = 358,
    ID_ALIGN_BOTTOM_RIGHT = 359,

    // Output pane
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_OUTPUT_HIDE = 1001,
};
