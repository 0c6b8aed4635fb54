#pragma once
// The width a top-level window needs for the desktop to show its whole title: the title as the
// window system receives it (Qt adds the program's name after it), in a bold title font, beside
// the window's icon and the title bar's buttons. Window managers cut a longer title in its middle.
class QWidget;

int WindowTitleWidth(const QWidget& window);
