#pragma once
// The column of push buttons beside a list that a settings page edits (add, move, delete, reset
// and the like).
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <initializer_list>

template <class Page>
struct ColumnButton {
    QPushButton*& button;   // set to the button made
    int id;                 // its object name
    const char16_t* text;
    void (Page::*command)();
};

// The buttons, top to bottom, as children of parent, followed by a stretch. None of them is ever
// the dialog's default button; each runs its command of page when clicked.
template <class Page>
QVBoxLayout* NewButtonColumn(Page* page, QWidget* parent, std::initializer_list<ColumnButton<Page>> buttons)
{
    auto* column = new QVBoxLayout;
    for (const ColumnButton<Page>& entry : buttons) {
        entry.button = new QPushButton(QString::fromUtf16(entry.text), parent);
        entry.button->setObjectName(QString::number(entry.id));
        entry.button->setAutoDefault(false);
        QObject::connect(entry.button, &QPushButton::clicked, page, entry.command);
        column->addWidget(entry.button);
    }
    column->addStretch(1);
    return column;
}
