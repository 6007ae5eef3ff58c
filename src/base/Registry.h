#pragma once

#include <QString>

// A small registry of our own beside the system-wide settings file: values are
// found by root key, key path ("SOFTWARE\\Microsoft\\...") and value name.
namespace Registry {

// nullopt-like: false and an empty text when the key or the value is absent.
bool value(const QString &rootKey, const QString &keyPath, const QString &valueName, QString *text);

void setValue(const QString &rootKey, const QString &keyPath, const QString &valueName,
              const QString &text);

} // namespace Registry
