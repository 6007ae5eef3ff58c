#pragma once

#include <QString>

// The version this build says: the release, and for a build after it the commit's date and
// hash ("1.0.0+git20261217.b7199ac"), as its package is named (cmake/FinoraVersion.cmake).
QString finoraVersion();
