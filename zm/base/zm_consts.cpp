/*
 * Defines the shared UnicodeString constants and the prefix of temporary file names. The
 * UnicodeStrings are built during static initialization, so other files' static initializers may
 * run before they exist.
 */
#include "zm/base/zm_consts.h"

namespace consts
{

const UnicodeString Space(u" ");
const UnicodeString Colon(u":");
const UnicodeString ColonSpace(u": ");
const UnicodeString SemiColonSpace(u"; ");
const UnicodeString LeftParen(u"(");
const UnicodeString RightParen(u")");
// NewLine is the two-unit CR LF pair, not a bare line feed.
const UnicodeString NewLine(u"\r\n");
const UnicodeString Percent(u"%");
const UnicodeString Tab(u"\t");
const UnicodeString Pipe(u"|");
const UnicodeString SpaceDashSpace(u" - ");
const UnicodeString Quote(u"\"");
const UnicodeString Equal(u"=");
const UnicodeString Comma(u",");

} // namespace consts

const char16_t TMP_PREFIX[] = u"tmp";
