#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: name and version, the company names, and the system information program.
class frmAbout : public QDialog
{
public:
    explicit frmAbout(QWidget *parent = nullptr);

    void StartSysInfo();

    QLabel *Picture1; // the banner
    QLabel *Label7;
    QLabel *lblTitle;
    QLabel *Label4;
    QLabel *Label5;
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
};

// Reads one value of the registry layer; false and an empty text when absent.
bool GetKeyValue(const QString &rootKey, const QString &keyPath, const QString &valueName, QString *valueText);
