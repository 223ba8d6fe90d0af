/*
 * Defines the language-to-code-page lookup and the spelling exception.
 */
#include "spelltypes.h"

#include "platform/text/codepage.h"

namespace zorvik {

int LanguageCodePage(TLanguage language)
{
    return platform::languageCodePage(language);
}

// what() gets a UTF-8 copy; message() returns the unconverted QString.
ESpellError::ESpellError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace zorvik
