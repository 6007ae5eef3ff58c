#pragma once

#include "common/ManagerGroups.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;
class QTreeWidget;

// For one receiving department at a time, the departments that share its bill books.
class frm票据簿共用设置 : public QWidget
{
public:
    frm票据簿共用设置();

    void DataToCombo();

private:
    void buildControls();
    void receivingChosen();
    void addSelected();
    void save();
    // The chosen entry's code; empty when the combo's text is not one of its entries.
    QString receivingCode() const;

    QComboBox *m_receiving;
    QTreeWidget *m_tree;
    QListWidget *m_sharing;
    QPushButton *m_moves[3];
    QPushButton *m_save;
    QPushButton *m_exit;
};
