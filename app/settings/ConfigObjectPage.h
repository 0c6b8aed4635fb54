#pragma once
// A settings page over one configuration object: the working copy is loaded from the edited set
// (or, outside an all-settings dialog, copied from the process-wide object of its kind), saved into
// the set and handed to the process-wide object. The page shows a read-only summary of the object;
// a page that edits the object derives from this one or replaces it.
#include "app/settings/SettingsPage.h"
#include "core/config/ConfigFolder.h"
#include "core/model/CResourceString.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

template <class T>
class ConfigObjectPage : public SettingsPage {
public:
    // `fileName` names the object's file (or folder) in a set; `processWide` is the process-wide
    // object of its kind.
    ConfigObjectPage(const QString& title, const QString& fileName, T& processWide, QWidget* parent)
        : SettingsPage(parent), m_strFileName(fileName), m_rProcessWide(processWide)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(title, this));
        m_pSummary = new QListWidget(this);
        m_pSummary->setSelectionMode(QAbstractItemView::NoSelection);
        layout->addWidget(m_pSummary, 1);
    }

    T& WorkingCopy() { return m_cWorking; }
    const T& WorkingCopy() const { return m_cWorking; }
    QListWidget* SummaryList() const { return m_pSummary; }

    bool SaveInto(const QString& set, QString* error) override
    {
        if (m_cWorking.Save(set))
            return true;
        if (error)
            *error = QDir::toNativeSeparators(GetConfigFilePath(set, m_strFileName));
        return false;
    }
    void Publish() override { m_rProcessWide = m_cWorking; }

protected:
    void Load() override
    {
        if (AllSettingsDialog()) {
            if (!m_cWorking.Load(EditedSet()))
                FileUnreadable(m_strFileName);
        } else {
            m_cWorking = m_rProcessWide;
        }
        m_pSummary->clear();
        m_pSummary->addItems(Summary());
    }
    // The lines shown for the working copy.
    virtual QStringList Summary() const { return {}; }

private:
    QString m_strFileName;
    T& m_rProcessWide;
    T m_cWorking;
    QListWidget* m_pSummary = nullptr;
};
