#pragma once

#include <QWidget>

struct VoucherText;
struct VoucherPage;
class QToolButton;

// The voucher page on screen, drawn from the page at its millimetre coordinates. The
// attachment icon is a button on it that never reaches paper.
class VoucherPageView : public QWidget
{
public:
    explicit VoucherPageView(QWidget *parent = nullptr);

    // Shows this page from now on; the page must outlive the view or be replaced.
    void showPage(const VoucherPage *page);
    QToolButton *attachmentIcon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double pixelsPerMillimetre() const;
    void drawText(QPainter &p, const VoucherText &text, bool opaque) const;

    const VoucherPage *m_page = nullptr;
    QToolButton *m_icon;
};
