#include "frm报销单附件.h"

#include "documents/core/NumericText.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/TextLimit.h"
#include "ui/TypedList.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const QFont kFont(QStringLiteral("微软雅黑"), 9);
const QColor kSharingLink(0, 0, 255);
constexpr int kLabelLeft = 10;
constexpr int kFieldLeft = 80;
constexpr int kFieldWidth = 280;
constexpr int kLinkColumn = 5;

QLabel *caption(QWidget *parent, const QString &text, int left, int top, int width = 68)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 22);
    return label;
}

QLineEdit *field(QWidget *parent, const char *name, int top, int width = kFieldWidth)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(kFieldLeft, top, width, 24);
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}

// The olive action labels, drawn as buttons.
QPushButton *actionLabel(QWidget *parent, const char *name, const QString &text, int left, int top)
{
    QPushButton *b = button(parent, name, text, QRect(left, top, 70, 22));
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgb(128,128,0); border: none; }"
                                     "QPushButton:disabled { color: rgb(200,200,160); }"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPlainTextEdit *multiLine(QWidget *parent, const char *name, const QRect &place)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setTabChangesFocus(true);
    return edit;
}

// Digits and one full stop, the rule of the amount and count keys, held for whatever reaches
// the box: typed, pasted or dropped.
QValidator *numberText(QObject *box)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), box);
}

// A box the user cannot change takes the window's colour, so that it does not look like one to type in.
template<typename Box>
void setReadOnly(Box *box, bool readOnly)
{
    box->setReadOnly(readOnly);
    QPalette look;
    if (readOnly)
        look.setColor(QPalette::Base, box->palette().color(QPalette::Window));
    box->setPalette(look);
}

// The strip's picture for a file that is not a picture: a page with a folded corner.
QPixmap documentIcon()
{
    QPixmap pixmap(50, 51);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 90, 140), 1.5));
    p.setBrush(Qt::white);
    const QPointF page[] = {{10, 3}, {32, 3}, {42, 13}, {42, 48}, {10, 48}};
    p.drawPolygon(page, 5);
    p.drawPolyline(QPolygonF({QPointF(32, 3), QPointF(32, 13), QPointF(42, 13)}));
    for (int y = 20; y <= 40; y += 6)
        p.drawLine(16, y, 36, y);
    return pixmap;
}

// The departments that share the claim, every column widened to its texts.
QList<ListColumn<CostSharing::Line>> splitColumns()
{
    using Line = CostSharing::Line;
    return {ListColumn<Line>::numbering({}),
            {{}, [](const Line &line) { return line.departmentCode + u' ' + line.departmentName; }},
            {{}, [](const Line &line) { return CostSharing::shareText(line); }},
            {{}, [](const Line &line) { return line.amount.value_or(Money()).toString(2); }},
            {{}, [](const Line &line) { return line.tax.value_or(Money()).toString(2); }}};
}

// The files attached to the sharing; the untitled last column stays hidden.
QList<ListColumn<CostSharing::File>> sharingFileColumns()
{
    using File = CostSharing::File;
    return {ListColumn<File>::numbering({}),
            {{}, [](const File &file) { return file.type; }},
            {{}, [](const File &file) { return file.fileName; }},
            {{}, [](const File &file) { return file.uploaded.date().toString(QStringLiteral("yyyy-MM-dd")); }},
            {{}, [](const File &file) { return file.uploader; }},
            {{}, [](const File &) { return QStringLiteral("查看"); }},
            ListColumn<File>::blank()};
}

} // namespace

frm报销单附件::frm报销单附件(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_browser(Dialogs::openWithProgram)
{
    setObjectName(QStringLiteral("frm报销单附件"));
    setWindowTitle(QStringLiteral("附件信息"));
    setFont(kFont);
    setFixedSize(twipsToPixels(5745), twipsToPixels(7140));
    buildDocumentsPanel();
    buildSharingPanel();
    setActionsEnabled(false);
    deletePictureLabel->setEnabled(false);
}

frm报销单附件::~frm报销单附件() = default;

void frm报销单附件::buildDocumentsPanel()
{
    documentsPanel = new QFrame(this);
    documentsPanel->setObjectName(QStringLiteral("Frame1"));
    documentsPanel->setGeometry(twipsRect(90, 60, 5625, 7005));
    QWidget *f = documentsPanel;
    caption(f, QStringLiteral("附件份数："), kLabelLeft, 8);
    counterLabel = new QLabel(f);
    counterLabel->setObjectName(QStringLiteral("labCount"));
    counterLabel->setStyleSheet(QStringLiteral("color: blue;"));
    counterLabel->setGeometry(kFieldLeft, 4, kFieldWidth, 36);
    caption(f, QStringLiteral("附件类型"), kLabelLeft, 48);
    typeBox = new QComboBox(f);
    typeBox->setObjectName(QStringLiteral("Combo1"));
    typeBox->setEditable(true);
    typeBox->addItems({QStringLiteral("发票"), QStringLiteral("收据"), QStringLiteral("合同"), QStringLiteral("其他")});
    typeBox->setCurrentText(QStringLiteral("发票"));
    typeBox->setGeometry(kFieldLeft, 47, kFieldWidth, 24);
    caption(f, QStringLiteral("金    额"), kLabelLeft, 78);
    amountEdit = field(f, "Text1(0)", 77);
    amountEdit->setAlignment(Qt::AlignRight);
    amountEdit->setValidator(numberText(amountEdit));
    caption(f, QStringLiteral("票据数量"), kLabelLeft, 108);
    billCountEdit = field(f, "Text1(1)", 107);
    billCountEdit->setAlignment(Qt::AlignRight);
    billCountEdit->setValidator(numberText(billCountEdit));
    caption(f, QStringLiteral("票据编号"), kLabelLeft, 138);
    billNumberEdit = field(f, "Text1(2)", 137);
    caption(f, QStringLiteral("文 件 号"), kLabelLeft, 168);
    fileNumberEdit = field(f, "Text1(3)", 167);
    caption(f, QStringLiteral("合同编号"), kLabelLeft, 198);
    contractEdit = field(f, "Text1(4)", 197, 185);
    contractButton = button(f, "Command6", QStringLiteral("浏览合同信息"), QRect(kFieldLeft + 190, 196, 90, 26));
    purchaseRow = new QWidget(f);
    purchaseRow->setObjectName(QStringLiteral("Picture1"));
    purchaseRow->setGeometry(0, 194, kFieldLeft + kFieldWidth, 30);
    purchaseRow->setAutoFillBackground(true);
    caption(purchaseRow, QStringLiteral("采购单编号"), kLabelLeft, 4);
    purchaseEdit = field(purchaseRow, "Text1(6)", 3, 185);
    purchaseButton = button(purchaseRow, "Command8", QStringLiteral("查看"), QRect(kFieldLeft + 190, 2, 90, 26));
    purchaseRow->hide();
    caption(f, QStringLiteral("备    注"), kLabelLeft, 228);
    remarksEdit = multiLine(f, "Text1(5)", QRect(kFieldLeft, 227, kFieldWidth, 60));
    addPictureLabel = actionLabel(f, "Label1(1)", QStringLiteral("添加图片"), kFieldLeft, 294);
    addFileLabel = actionLabel(f, "Label1(6)", QStringLiteral("添加文件"), kFieldLeft + 80, 294);
    deletePictureLabel = actionLabel(f, "Label1(2)", QStringLiteral("删除附件"), kFieldLeft + 160, 294);
    QLabel *stripCaption = caption(f, QStringLiteral("票据附件"), kLabelLeft, 318);
    stripCaption->setObjectName(QStringLiteral("Label1(5)"));
    strip = new QListWidget(f);
    strip->setObjectName(QStringLiteral("MSFlexGrid3"));
    strip->setViewMode(QListView::IconMode);
    strip->setFlow(QListView::LeftToRight);
    strip->setWrapping(false);
    strip->setMovement(QListView::Static);
    strip->setIconSize(QSize(75, 56));
    strip->setGridSize(QSize(82, 62));
    strip->setGeometry(kLabelLeft, 340, kFieldLeft + kFieldWidth - kLabelLeft, 70);
    QLabel *hint = caption(f, QStringLiteral("双击浏览图片"), kLabelLeft, 410, 120);
    hint->setObjectName(QStringLiteral("Label1(4)"));
    const int buttonsTop = 434;
    previousButton = button(f, "Command1", QStringLiteral("上一份"), QRect(kLabelLeft, buttonsTop, 66, 26));
    nextButton = button(f, "Command2", QStringLiteral("下一份"), QRect(kLabelLeft + 70, buttonsTop, 66, 26));
    saveButton = button(f, "Command3", QStringLiteral("保存"), QRect(kLabelLeft + 140, buttonsTop, 66, 26));
    deleteButton = button(f, "Command5", QStringLiteral("删除"), QRect(kLabelLeft + 210, buttonsTop, 66, 26));
    exitButton = button(f, "Command4", QStringLiteral("退出"), QRect(kLabelLeft + 280, buttonsTop, 66, 26));
    for (QPushButton *b : {previousButton, nextButton, saveButton, deleteButton, exitButton})
        b->setAutoDefault(false);

    limitText(typeBox, u"报销附件", u"附件类型", QStringLiteral("附件类型"));
    limitText(billNumberEdit, u"报销附件", u"票据编号", QStringLiteral("票据编号"));
    limitText(fileNumberEdit, u"报销附件", u"签报号", QStringLiteral("文件号"));
    limitText(contractEdit, u"报销附件", u"合同编号", QStringLiteral("合同编号"));
    limitText(remarksEdit, u"报销附件", u"备注", QStringLiteral("备注"));

    // Enter and Tab go down the panel as it reads, each row from the left.
    QWidget *order[] = {typeBox, amountEdit, billCountEdit, billNumberEdit, fileNumberEdit, contractEdit,
                        contractButton, purchaseEdit, purchaseButton, remarksEdit, addPictureLabel,
                        addFileLabel, deletePictureLabel, strip, previousButton, nextButton, saveButton,
                        deleteButton, exitButton};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    for (QWidget *box : {static_cast<QWidget *>(amountEdit), static_cast<QWidget *>(billCountEdit),
                         static_cast<QWidget *>(billNumberEdit), static_cast<QWidget *>(fileNumberEdit),
                         static_cast<QWidget *>(contractEdit), static_cast<QWidget *>(remarksEdit),
                         static_cast<QWidget *>(purchaseEdit)})
        box->installEventFilter(this);

    connect(previousButton, &QPushButton::clicked, this, [this] { previousDocument(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { nextDocument(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveDocument(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteDocument(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(addPictureLabel, &QPushButton::clicked, this, [this] { addPicture(); });
    connect(addFileLabel, &QPushButton::clicked, this, [this] { addFile(); });
    connect(deletePictureLabel, &QPushButton::clicked, this, [this] { deletePicture(); });
    // A picture highlighted, by a click or the keys, can be deleted, and opens on a double-click or Return.
    connect(strip, &QListWidget::itemSelectionChanged, this,
            [this] { deletePictureLabel->setEnabled(!strip->selectedItems().isEmpty()); });
    connect(strip, &QListWidget::itemActivated, this, [this](const QListWidgetItem *item) {
        if (item->isSelected())
            openStripItem();
    });
}

void frm报销单附件::buildSharingPanel()
{
    sharingPanel = new QFrame(this);
    sharingPanel->setObjectName(QStringLiteral("Frame2"));
    sharingPanel->setGeometry(documentsPanel->geometry());
    sharingPanel->setAutoFillBackground(true);
    QWidget *f = sharingPanel;
    const int width = documentsPanel->width() - 16;
    caption(f, QStringLiteral("分摊说明"), 8, 4);
    sharingExplanation = multiLine(f, "Text2", QRect(8, 26, width, 56));
    caption(f, QStringLiteral("分摊摘要"), 8, 86);
    sharingSummary = multiLine(f, "Text3", QRect(8, 108, width, 56));
    // The cost-sharing is shown, never saved, from this window.
    setReadOnly(sharingExplanation, true);
    setReadOnly(sharingSummary, true);
    splitGrid = new FlexGrid(f);
    splitGrid->setObjectName(QStringLiteral("MSFlexGrid2"));
    splitGrid->setGeometry(8, 172, width, 122);
    setFormatString(splitGrid, QStringLiteral("<序 |<部门          |>分摊比例 |>金额      |>税额      "));
    sharingFilesGrid = new FlexGrid(f);
    sharingFilesGrid->setObjectName(QStringLiteral("MSFlexGrid4"));
    sharingFilesGrid->setGeometry(8, 300, width, 126);
    setFormatString(sharingFilesGrid, QStringLiteral("^序|<附件类型|<附件文件                  |<上传日期    |<上传人 |<操作|"));
    for (FlexGrid *grid : {splitGrid, sharingFilesGrid}) {
        grid->setRows(1);
        centreHeadings(grid);
    }
    sharingFilesGrid->setColWidth(sharingFilesGrid->cols() - 1, 0);
    sharingExitButton = button(f, "Command7", QStringLiteral("退出"), QRect(width - 62, 434, 70, 26));
    sharingExitButton->setAutoDefault(false);
    connect(sharingExitButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(splitGrid, &FlexGrid::clicked, this, [this] {
        if (splitGrid->rows() > 1) {
            splitGrid->setCol(0);
            splitGrid->setColSel(splitGrid->cols() - 1);
        }
    });
    connect(sharingFilesGrid, &FlexGrid::clicked, this, [this] {
        FlexGrid *grid = sharingFilesGrid;
        if (grid->rows() <= 1)
            return;
        const int row = grid->row();
        if (grid->col() == kLinkColumn)
            openSharingFile(row);
        grid->setRow(row);
        grid->setCol(0);
        grid->setColSel(grid->cols() - 3);
    });
    connect(sharingFilesGrid, &FlexGrid::doubleClicked, this, [this] { openSharingFile(sharingFilesGrid->row()); });
    // Space on the 查看 cell opens the file as a click there does, Return as a double-click does.
    connect(sharingFilesGrid, &FlexGrid::tickKeyPressed, this, [this] {
        if (sharingFilesGrid->col() == kLinkColumn)
            openSharingFile(sharingFilesGrid->row());
    });
    connect(sharingFilesGrid, &FlexGrid::returnPressed, this, [this] { openSharingFile(sharingFilesGrid->row()); });
    sharingPanel->hide();
}

bool frm报销单附件::showCostSharing(qint64 claimId)
{
    if (!Presenter::run([&] { return m_browser.loadCostSharing(claimId); }, this))
        return false;
    const QList<CostSharing::Line> &lines = m_browser.sharingLines();
    if (!lines.isEmpty()) {
        sharingExplanation->setPlainText(lines.first().explanation);
        sharingSummary->setPlainText(lines.first().summary);
        splitGrid->setTextMatrix(0, 2, CostSharing::shareHeading(lines));
        makeTypedList(lines, splitColumns())->show(splitGrid);
    }
    const auto files = makeTypedList(m_browser.sharingFiles(), sharingFileColumns());
    files->setInk([](const CostSharing::File &, int col) { return col == kLinkColumn ? kSharingLink : QColor(); });
    files->show(sharingFilesGrid);
    // The covered documents take no input while the cost-sharing is shown.
    documentsPanel->setEnabled(false);
    documentsPanel->hide();
    sharingPanel->show();
    sharingPanel->raise();
    return true;
}

void frm报销单附件::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void frm报销单附件::done(int result)
{
    m_browser.cleanCache();
    QDialog::done(result);
}

void frm报销单附件::applyMode()
{
    const bool viewer = isViewer();
    m_browser.setViewOnly(viewer);
    for (QLineEdit *box : {amountEdit, billCountEdit, billNumberEdit, fileNumberEdit, contractEdit})
        setReadOnly(box, viewer);
    // The purchase order number comes with the order; a save would not keep what is typed there.
    setReadOnly(purchaseEdit, true);
    setReadOnly(remarksEdit, viewer);
    saveButton->setVisible(!viewer);
    deleteButton->setVisible(!viewer);
    typeBox->setEnabled(!viewer);
    for (QPushButton *label : {addPictureLabel, deletePictureLabel, addFileLabel})
        label->setVisible(!viewer);
}

void frm报销单附件::activate()
{
    applyMode();
    m_browser.setLine(leadingNumber(m_lineTag).units() / Money::kScale);
    Presenter::show(m_browser.load(), this, Presenter::FailureForm::NumberedHint);
    if (m_browser.count() > 0) {
        clearDocumentFields();
        showDocument(1);
    } else {
        clearDocumentFields();
        counterLabel->setText(QStringLiteral("您可以输入新的附件内容\n") + DocumentBrowser::emptyCounter());
        m_browser.setPosition(1);
    }
}

void frm报销单附件::showFields(const DocumentFields &f)
{
    typeBox->setCurrentText(f.type);
    amountEdit->setText(f.amount);
    billCountEdit->setText(f.billCount);
    billNumberEdit->setText(f.billNumber);
    fileNumberEdit->setText(f.fileNumber);
    contractEdit->setText(f.contractNumber);
    remarksEdit->setPlainText(f.remarks);
    purchaseEdit->setText(f.purchaseOrder);
}

DocumentFields frm报销单附件::typedFields() const
{
    return {typeBox->currentText(), amountEdit->text(),   billCountEdit->text(),      billNumberEdit->text(),
            fileNumberEdit->text(), contractEdit->text(), remarksEdit->toPlainText(), purchaseEdit->text()};
}

void frm报销单附件::clearDocumentFields()
{
    m_browser.clearFields();
    DocumentFields empty;
    empty.type = typeBox->currentText();
    showFields(empty);
}

void frm报销单附件::showDocument(int position)
{
    const DocumentFields shown = m_browser.show(position);
    showFields(shown);
    purchaseRow->setVisible(!shown.purchaseOrder.isEmpty());
    contractButton->setEnabled(!shown.contractNumber.isEmpty());
    Presenter::run([this] { return m_browser.loadStrip(); }, this);
    showStrip();
    setActionsEnabled(true);
    deletePictureLabel->setEnabled(false);
    counterLabel->setText(m_browser.counter());
}

void frm报销单附件::showStrip()
{
    const WaitCursor wait; // the thumbnails are decoded here
    strip->clear();
    static const QPixmap fileIcon = documentIcon();
    for (int i = 0; i < m_browser.strip().size(); ++i) {
        // A thumbnail that is not read shows the file's icon, and why in its tip.
        const ChosenPicture::Reading thumbnail = m_browser.thumbnail(i);
        const QPixmap picture = thumbnail.picture.isNull() ? fileIcon : QPixmap::fromImage(thumbnail.picture);
        auto *cell = new QListWidgetItem(QIcon(picture), QString(), strip);
        cell->setToolTip(thumbnail.refusal);
        cell->setData(Qt::UserRole, m_browser.strip().at(i).id);
        cell->setSizeHint(QSize(82, 62));
    }
}

void frm报销单附件::setActionsEnabled(bool addEnabled)
{
    addPictureLabel->setEnabled(addEnabled);
    addFileLabel->setEnabled(addEnabled);
    if (!addEnabled)
        deletePictureLabel->setEnabled(false);
}

void frm报销单附件::enterNewDocument()
{
    m_browser.enterNew();
    clearDocumentFields();
    counterLabel->setText(QStringLiteral("您可以输入新的附件内容"));
    strip->clear();
    setActionsEnabled(false);
}

void frm报销单附件::focusMissing(DocumentBrowser::Missing missing)
{
    (missing == DocumentBrowser::Missing::Amount ? amountEdit : billCountEdit)->setFocus();
}

bool frm报销单附件::settleChanges()
{
    const DocumentFields typed = typedFields();
    if (!m_browser.isChanged(typed))
        return true;
    if (Dialogs::message(QStringLiteral("是否要保存修改后的数据？"), Dialogs::Buttons::YesNo, Dialogs::Icon::Warning,
                         {}, this)
        == Dialogs::Answer::No)
        return true;
    const DocumentBrowser::Missing missing = DocumentBrowser::missingBeforeMove(typed);
    if (missing != DocumentBrowser::Missing::Nothing) {
        Dialogs::message(DocumentBrowser::missingMessage(missing), Dialogs::Buttons::Ok, Dialogs::Icon::None,
                         {}, this);
        focusMissing(missing);
        return false;
    }
    const bool wasNew = m_browser.isNew();
    // A save that did not store keeps the typing on screen and the move is not made.
    if (!Presenter::show(m_browser.save(typed, {LoginRecord.LoginUserID, QDateTime::currentDateTime()}), this,
                         Presenter::FailureForm::NumberedHint))
        return false;
    if (wasNew)
        setActionsEnabled(true);
    return true;
}

void frm报销单附件::previousDocument()
{
    if (m_browser.count() == 0) {
        clearDocumentFields();
        counterLabel->setText(DocumentBrowser::emptyCounter());
        m_browser.setPosition(1);
        setActionsEnabled(false);
        return;
    }
    if (!settleChanges())
        return;
    setActionsEnabled(true);
    deletePictureLabel->setEnabled(false);
    const int position = qMin(qMax(1, m_browser.position() - 1), m_browser.count());
    clearDocumentFields();
    showDocument(position);
}

void frm报销单附件::nextDocument()
{
    if (!settleChanges())
        return;
    const int n = m_browser.count();
    const int position = m_browser.position() + 1;
    if (position <= n) {
        clearDocumentFields();
        showDocument(position);
    } else if (isViewer()) {
        m_browser.setPosition(n == 0 ? 1 : n);
    } else {
        enterNewDocument();
    }
}

void frm报销单附件::saveDocument()
{
    const DocumentFields typed = typedFields();
    const bool wasNew = m_browser.isNew();
    if (leadingNumber(typed.amount).isZero()) {
        Dialogs::message(DocumentBrowser::missingMessage(DocumentBrowser::Missing::Amount), Dialogs::Buttons::Ok,
                         Dialogs::Icon::None, {}, this);
        amountEdit->setFocus();
        return;
    }
    const Outcome outcome = m_browser.save(typed, {LoginRecord.LoginUserID, QDateTime::currentDateTime()});
    if (!Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint))
        return;
    counterLabel->setText(m_browser.counter());
    if (wasNew) {
        setActionsEnabled(true);
        showStrip();
        Dialogs::message(QStringLiteral("请添加票据图片"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
    }
}

void frm报销单附件::deleteDocument()
{
    if (m_browser.count() == 0)
        return;
    if (!Dialogs::confirmDestroying(QStringLiteral("是否要删除当前的附件？"), Dialogs::Icon::Warning, {}, this))
        return;
    if (m_browser.isNew())
        return;
    if (!Presenter::show(m_browser.removeCurrent(), this, Presenter::FailureForm::NumberedHint))
        return;
    if (m_browser.count() > 0) {
        clearDocumentFields();
        showDocument(m_browser.position());
    } else {
        enterNewDocument();
    }
}

void frm报销单附件::addPicture()
{
    const QString path = Dialogs::openFileName(QStringLiteral("添加图片"), QStringLiteral("图片文件 (*.Bmp *.Jpg *.bmp *.jpg *.jpeg *.png)"), {}, this);
    if (path.isEmpty())
        return;
    Outcome outcome = Outcome::done();
    {
        const WaitCursor wait;
        outcome = m_browser.addPicture(path);
    }
    if (!Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint))
        return;
    showStrip();
    Dialogs::message(QStringLiteral("票据图片上传完成"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
}

void frm报销单附件::addFile()
{
    const QString path = Dialogs::openFileName(QStringLiteral("添加文件"),
                                               QStringLiteral("文档文件 (*.Doc *.Docx *.Xls *.Xlsx *.Pdf *.doc *.docx *.xls *.xlsx *.pdf)"), {}, this);
    if (path.isEmpty())
        return;
    Outcome outcome = Outcome::done();
    {
        const WaitCursor wait;
        outcome = m_browser.addFile(path);
    }
    if (!Presenter::show(outcome, this, Presenter::FailureForm::NumberedHint))
        return;
    showStrip();
    Dialogs::message(QStringLiteral("票据图片上传完成"), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, this);
}

void frm报销单附件::deletePicture()
{
    const QList<QListWidgetItem *> highlighted = strip->selectedItems();
    if (highlighted.isEmpty())
        return;
    const int index = strip->row(highlighted.first());
    if (!Dialogs::confirmDestroying(QStringLiteral("确定要删除选定的图片？"), Dialogs::Icon::None, {}, this))
        return;
    if (Presenter::show(m_browser.removeStripItem(index), this, Presenter::FailureForm::NumberedHint))
        delete strip->takeItem(index);
    strip->clearSelection(); // the next picture is not chosen for the user: 删除附件 waits for a choice
}

void frm报销单附件::openStripItem()
{
    if (strip->count() == 0 || strip->currentRow() < 0)
        return;
    Presenter::run([this] { return m_browser.openStripItem(strip->currentRow()); }, this, Presenter::FailureForm::NumberedHint);
}

void frm报销单附件::openSharingFile(int row)
{
    if (sharingFilesGrid->rows() <= 1 || row < 1)
        return;
    Presenter::show(m_browser.openSharingFile(row - 1), this, Presenter::FailureForm::NumberedHint);
}

bool frm报销单附件::filterKey(QWidget *box, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if (box != amountEdit && box != billCountEdit)
        return false;
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127)
        return false; // Backspace, Delete and the keys that move the cursor
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false; // a command such as paste, which the box's validator checks
    const QChar c = text.at(0);
    const bool accepted = (c >= u'0' && c <= u'9') || (c == u'.' && !static_cast<QLineEdit *>(box)->text().contains(u'.'));
    return !accepted; // a refused key is dropped and the focus stays
}

bool frm报销单附件::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return filterKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::FocusOut && watched == amountEdit && !amountEdit->text().isEmpty())
        amountEdit->setText(twoDecimals(amountEdit->text()));
    return QDialog::eventFilter(watched, event);
}
