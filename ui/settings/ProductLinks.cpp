/*
 * Copies the build's macros into strings. QStringLiteral takes string literals, so each macro has
 * to expand to one for this to compile.
 */
#include "ui/settings/ProductLinks.h"

ProductLinks ProductLinks::configured() {
    return {
        .homepage = QStringLiteral(VISTRELA_HOMEPAGE_URL),
        .contact = QStringLiteral(VISTRELA_CONTACT_URL),
        .termsOfUse = QStringLiteral(VISTRELA_TERMS_OF_USE_URL),
        .privacyPolicy = QStringLiteral(VISTRELA_PRIVACY_POLICY_URL),
        .makerName = QStringLiteral(VISTRELA_MAKER_NAME),
        .websiteHost = QStringLiteral(VISTRELA_WEBSITE_HOST),
    };
}
