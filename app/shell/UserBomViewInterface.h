#pragma once
// What the project document needs of a summary-BOM view: the name of the BOM table it shows.
#include "app/shell/DocumentView.h"

#include <QString>

class UserBomViewInterface : public DocumentView {
public:
    virtual QString BomTableName() const = 0;
};
