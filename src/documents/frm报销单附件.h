#pragma once

#include "documents/core/DocumentBrowser.h"

#include <QDialog>

class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The supporting documents of one claim line, one at a time, with their pictures and files
// ("附件信息"). Opened with a tag it only shows them; with none, it edits them. The payment
// window also uses it to show the cost-sharing of a claim, on a panel that covers the documents.
class frm报销单附件 : public QDialog
{
public:
    explicit frm报销单附件(QWidget *parent = nullptr);
    ~frm报销单附件() override;

    // What an opener sets before showing: a non-empty tag ("审核") for viewing only, and the claim line.
    void setTag(const QString &tag) { m_tag = tag; }
    void setLineTag(const QString &lineId) { m_lineTag = lineId; }
    bool isViewer() const { return !m_tag.isEmpty(); }
    // Fills the cost-sharing panel with the claim's split and files and puts it in front.
    bool showCostSharing(qint64 claimId);

    DocumentBrowser &browser() { return m_browser; }

    // The handlers, public so that tests drive them as a user does.
    void previousDocument(); // 上一份
    void nextDocument();     // 下一份
    void saveDocument();     // 保存
    void deleteDocument();   // 删除
    void addPicture();       // 添加图片
    void addFile();          // 添加文件
    void deletePicture();    // 删除附件
    void openStripItem();    // double-click on the strip, or Return on the picture highlighted
    void openSharingFile(int row);
    DocumentFields typedFields() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void buildDocumentsPanel();
    void buildSharingPanel();
    void activate();
    void applyMode();
    void showDocument(int position);
    void clearDocumentFields();
    void showFields(const DocumentFields &fields);
    void showStrip();
    void setActionsEnabled(bool addEnabled);
    void enterNewDocument();
    // The question before a move; false when the move is to stop.
    bool settleChanges();
    void focusMissing(DocumentBrowser::Missing missing);
    bool filterKey(QWidget *box, QKeyEvent *event);

    QFrame *documentsPanel;     // Frame1
    QLabel *counterLabel;       // labCount
    QComboBox *typeBox;         // Combo1
    QLineEdit *amountEdit;      // Text1(0)
    QLineEdit *billCountEdit;   // Text1(1)
    QLineEdit *billNumberEdit;  // Text1(2)
    QLineEdit *fileNumberEdit;  // Text1(3)
    QLineEdit *contractEdit;    // Text1(4)
    QPlainTextEdit *remarksEdit; // Text1(5)
    QLineEdit *purchaseEdit;    // Text1(6)
    QPushButton *contractButton; // Command6
    QWidget *purchaseRow;       // Picture1
    QPushButton *purchaseButton; // Command8
    QPushButton *addPictureLabel; // Label1(1)
    QPushButton *deletePictureLabel; // Label1(2)
    QPushButton *addFileLabel;  // Label1(6)
    QListWidget *strip;         // MSFlexGrid3
    QPushButton *previousButton; // Command1
    QPushButton *nextButton;    // Command2
    QPushButton *saveButton;    // Command3
    QPushButton *exitButton;    // Command4
    QPushButton *deleteButton;  // Command5
    QFrame *sharingPanel;       // Frame2
    QPlainTextEdit *sharingExplanation; // Text2
    QPlainTextEdit *sharingSummary; // Text3
    FlexGrid *splitGrid;        // MSFlexGrid2
    FlexGrid *sharingFilesGrid; // MSFlexGrid4
    QPushButton *sharingExitButton; // Command7

    DocumentBrowser m_browser;
    QString m_tag;
    QString m_lineTag;
    bool m_activated = false;
};
