/*
 * Supplies the loopback token as a string fixed at build time.
 */
#include "network/instance/LoopbackAccessToken.h"

QString loopbackAccessToken() {
    return QStringLiteral(VISTRELA_LOOPBACK_ACCESS_TOKEN);
}
