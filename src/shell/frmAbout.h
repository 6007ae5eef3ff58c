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

private:
    QLabel *banner;                // Picture1
    QLabel *versionLabel;          // Label7
    QLabel *titleLabel;            // lblTitle
    QLabel *companyLabel;          // Label4
    QLabel *companyEnglishLabel;   // Label5
    QPushButton *okButton;         // cmdOK
    QPushButton *systemInfoButton; // cmdSysInfo
};

// Reads one value of the registry layer; false and an empty text when absent.
bool GetKeyValue(const QString &rootKey, const QString &keyPath, const QString &valueName, QString *valueText);
