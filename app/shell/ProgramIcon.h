#pragma once
// The program's picture (windows, the about box): a drawing sheet with its frame and title block.
// The desktop's copy is app/res/linux/quoreldelvan.svg, the same picture.
#include <QIcon>

QIcon ProgramIcon();
