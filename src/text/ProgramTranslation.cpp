#include "text/ProgramTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace {

// The locale of messages as the C library picks it: the first of these that is set.
QString messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

// As with gettext, the C locale means the untranslated texts even when LANGUAGE names others:
// scripts that set LC_ALL=C get the texts they compare.
bool isUntranslatedLocale(const QString& locale) {
    return locale.isEmpty() || locale == QLatin1String("C") ||
           locale.startsWith(QLatin1String("C.")) || locale == QLatin1String("POSIX");
}

}  // namespace

ProgramTranslation::ProgramTranslation(const QString& group) {
    if (isUntranslatedLocale(messagesLocale())) {
        return;
    }
    // QLocale::system() lists LANGUAGE's languages first, then the locale of messages.
    if (m_translator.load(QLocale::system(), group, QStringLiteral("_"),
                          QStringLiteral(":/translations"))) {
        m_installed = QCoreApplication::installTranslator(&m_translator);
    }
    if (m_translator.language().isEmpty()) {
        return;
    }
    if (m_qtTranslator.load(QLocale(m_translator.language()), QStringLiteral("qtbase"),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        m_qtInstalled = QCoreApplication::installTranslator(&m_qtTranslator);
    }
}

ProgramTranslation::~ProgramTranslation() {
    if (m_qtInstalled) {
        QCoreApplication::removeTranslator(&m_qtTranslator);
    }
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
    }
}
