#pragma once

#include "billadmin/core/BookSharingDocument.h"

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

    BookSharingDocument &document() { return m_document; }

private:
    void buildControls();
    void connectControls();
    void receivingChosen();
    void addSelected();
    void showSharing();
    int highlightedRow() const;
    void removeHighlighted();
    void save();
    // The entry the combo shows; -1 when its text is not one of its entries.
    int receivingIndex() const;

    BookSharingDocument m_document;
    QComboBox *m_receivingCombo;
    QTreeWidget *m_departmentTree;
    QListWidget *m_sharingList;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
    QPushButton *m_clearButton;
    QPushButton *m_saveButton;
    QPushButton *m_exitButton;
};
