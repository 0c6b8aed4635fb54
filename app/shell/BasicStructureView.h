#pragma once
// The product-structure page of the basic sheet view until the product-structure view with its
// tree grid is built: an empty page that answers as the product-structure view does (drawings
// dropped on it are added to its project).
#include "app/shell/ProductStructureViewInterface.h"

#include <QWidget>

class BasicStructureView : public QWidget, public ProductStructureViewInterface {
    Q_OBJECT
public:
    explicit BasicStructureView(QWidget* parent = nullptr);

    void ResetTree() override {}
    void UpdateStructure() override { update(); }
};
