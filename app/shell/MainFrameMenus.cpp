/*
 * Describes the menus and toolbars of both modes as static lists of command ids, and turns popups
 * and ids into the titles and pictures to show. Each list is built on its first call and lives
 * until the program ends, so callers may keep the returned references. Popup titles are stored as
 * a string id with a built-in text, and pictures come from a separate table keyed by command id.
 */
#include "app/shell/MainFrameMenus.h"

#include "app/shell/CommandIds.h"
#include "core/model/CResourceString.h"

#include <QStyle>

namespace {

// Shortens the tables below; being 0, it can mark a separator only as long as no command has that
// id.
constexpr int S = MainFrameMenus::kSeparator;

struct CommandPicture {
    int id;
    QStyle::StandardPixmap picture;
};

// Searched from the top, so with a repeated id the first row would win. Commands left out, such as
// ID_FILE_CLOSE or ID_ZOOM, get a null icon.
constexpr CommandPicture kPictures[] = {
    {ID_FILE_NEW, QStyle::SP_FileIcon},
    {ID_FILE_OPEN, QStyle::SP_DialogOpenButton},
    {ID_FILE_SAVE, QStyle::SP_DialogSaveButton},
    {ID_ADD_DRAWINGS, QStyle::SP_FileDialogNewFolder},
    {ID_FIND, QStyle::SP_FileDialogContentsView},
    {ID_SETTINGS, QStyle::SP_FileDialogDetailedView},
    {ID_BATCH_PDF, QStyle::SP_FileLinkIcon},
    {ID_BATCH_PLT, QStyle::SP_ArrowForward},
    {ID_VIEW_OUTPUT, QStyle::SP_MessageBoxInformation},
    {ID_VIEW_BROWSER, QStyle::SP_DirIcon},
    {ID_HELP_CONTENTS, QStyle::SP_DialogHelpButton},
    {ID_FILE_PRINT, QStyle::SP_DialogApplyButton},
    {ID_FILE_PRINT_PREVIEW, QStyle::SP_FileDialogInfoView},
    {ID_REMOVE_DRAWING, QStyle::SP_TrashIcon},
    {ID_ALIGN_MENU, QStyle::SP_ToolBarHorizontalExtensionButton},
    {ID_SHOW_ALL_PROPERTIES, QStyle::SP_FileDialogListView},
    {ID_SHOW_DRAWING_LIST, QStyle::SP_DirHomeIcon},
    {ID_CLOSE_PRINT_MODE, QStyle::SP_DialogCloseButton},
};

} // namespace

const std::vector<PopupLayout>& MainFrameMenus::NormalMenu()
{
    // No S stands between kRecentFiles and ID_APP_EXIT, because the recent files bring their own
    // separator and an empty list must not leave one behind.
    static const std::vector<PopupLayout> menu = {
        {201260, "项目/产品",
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, S, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_PROJECT_PACKAGING, S,
          kRecentFiles, ID_APP_EXIT}},
        {201261, "业务",
         {ID_ADD_DRAWINGS, ID_FIND, S, ID_BOM_DEFINITION_FIRST, ID_SIGN_DRAWINGS, S, ID_REPORT_OUTPUT, S, ID_BATCH_PDF,
          ID_BATCH_PLT}},
        {201262, "设置", {ID_SETTINGS, S}},
        {201263, "帮助(&H)", {ID_APP_ABOUT, ID_HELP_CONTENTS}},
    };
    return menu;
}

const std::vector<PopupLayout>& MainFrameMenus::PrintMenu()
{
    // ID_CLOSE_PRINT_MODE ends the first popup where the normal menu has ID_APP_EXIT, which is not
    // offered in this mode.
    static const std::vector<PopupLayout> menu = {
        {203450, "文件", {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, S, ID_CLOSE_PRINT_MODE}},
        {203451, "设置", {ID_SETTINGS, S}},
        {203452, "帮助(&H)", {ID_APP_ABOUT, ID_HELP_CONTENTS}},
    };
    return menu;
}

const std::vector<int>& MainFrameMenus::MainToolBar()
{
    static const std::vector<int> bar = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, S, ID_ADD_DRAWINGS, ID_FIND, S,
                                         ID_SETTINGS, S, ID_BATCH_PDF, ID_BATCH_PLT, S, ID_VIEW_OUTPUT,
                                         ID_VIEW_BROWSER, S, ID_HELP_CONTENTS};
    return bar;
}

const std::vector<int>& MainFrameMenus::PrintToolBar()
{
    static const std::vector<int> bar = {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, S, ID_REMOVE_DRAWING, ID_ALIGN_MENU,
                                         S, ID_SETTINGS, S, ID_SHOW_ALL_PROPERTIES, ID_SHOW_DRAWING_LIST,
                                         ID_VIEW_OUTPUT, S, ID_ZOOM, S, ID_CLOSE_PRINT_MODE};
    return bar;
}

const std::vector<int>& MainFrameMenus::AlignMenu()
{
    static const std::vector<int> items = {ID_ALIGN_CENTER, ID_ALIGN_TOP_LEFT, ID_ALIGN_BOTTOM_LEFT,
                                           ID_ALIGN_TOP_RIGHT, ID_ALIGN_BOTTOM_RIGHT};
    return items;
}

const std::vector<const char*>& MainFrameMenus::ZoomItems()
{
    static const std::vector<const char*> items = {"10%", "20%", "30%", "50%", "100%"};
    return items;
}

QString MainFrameMenus::Title(const PopupLayout& popup)
{
    // The string is looked up at each call, not kept in the static tables; the built-in title is
    // UTF-8 and goes along as the second argument.
    const CResourceString title(popup.titleId, QString::fromUtf8(popup.title));
    return title.Text();
}

QIcon MainFrameMenus::CommandIcon(int id, const QStyle& style)
{
    // ID_FILE_SAVE matches the third row and yields SP_DialogSaveButton as the given style draws
    // it, so the picture follows the style passed in.
    for (const CommandPicture& picture : kPictures)
        if (picture.id == id)
            return style.standardIcon(picture.picture);
    return QIcon();
}
