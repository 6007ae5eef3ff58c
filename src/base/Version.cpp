#include "Version.h"

QString finoraVersion()
{
    return QStringLiteral(FINORA_VERSION);
}
