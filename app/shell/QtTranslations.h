#pragma once
// Qt's own texts (the buttons of message boxes, file dialogs, print dialogs) in the language of
// the program's string table, from the translations of the Qt packages (qt6-translations-l10n),
// so that a Chinese program does not show "Open" and "Cancel". Installed into the application for
// the object's lifetime; a language Qt has no translation of keeps Qt's English.
#include <QString>

#include <memory>
#include <vector>

class QTranslator;

class QtTranslations {
public:
    explicit QtTranslations(const QString& language);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Whether Qt's base texts were found for the language.
    bool Loaded() const { return !m_translators.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
