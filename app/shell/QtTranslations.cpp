/*
 * Loads Qt's own catalogues for one language and keeps them installed in the application while the
 * object lives. The application object must exist before construction, otherwise nothing is
 * loaded.
 */
#include "app/shell/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The catalogues of the Qt modules the program shows texts of.
constexpr const char* kCatalogues[] = {"qtbase"};

} // namespace

QtTranslations::QtTranslations(const QString& language)
{
    if (language.isEmpty() || !QCoreApplication::instance())
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : kCatalogues) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QLocale(language), QString::fromLatin1(catalogue), QStringLiteral("_"), folder))
            continue;
        // Qt keeps only the pointer; moving the unique_ptr afterwards leaves the translator at the
        // same address.
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    }
}

QtTranslations::~QtTranslations()
{
    // With the application already gone there is nothing to remove the translators from.
    if (!QCoreApplication::instance())
        return;
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}
