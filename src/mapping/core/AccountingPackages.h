#pragma once

#include <QStringList>

class Connection;

// The accounting packages named by the settings rows "第三方财务软件".
namespace AccountingPackages {

// Their names in id order; a row without a name names no package.
QStringList names(Connection &connection);

} // namespace AccountingPackages
