#pragma once

#include <QString>
#include <QTranslator>

// The program's own texts in the user's language, for as long as it lives. The compiled
// translations are built into the program (":/translations/GROUP_LANGUAGE.qm"), so a program run
// from the build folder speaks the same language as the installed one. The language comes from
// the environment as in every other program (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG); under the
// C or POSIX locale, or where no translation matches, the texts stay as written, in English.
// Qt's own texts (the buttons of boxes, the menu of a text box) follow in the same language
// from Qt's installed translations, where the system has them (Debian's qt6-translations-l10n).
// Needs the application object: create it right after.
class ProgramTranslation {
public:
    explicit ProgramTranslation(const QString& group);
    ~ProgramTranslation();
    ProgramTranslation(const ProgramTranslation&) = delete;
    ProgramTranslation& operator=(const ProgramTranslation&) = delete;

    // The program groups, each with one translation per language.
    static constexpr const char* kServer = "tavrik-server";
    static constexpr const char* kClient = "tavrik-client";

    bool installed() const { return m_installed; }

private:
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    bool m_installed = false;
    bool m_qtInstalled = false;
};
