/*
 * Turns uploads into the bytes of the interface program's protocol and picks its replies out of
 * what comes back. Outgoing lines pass from olderDataFields() or dataFields() through message(),
 * which encodes and joins the fields. uncarriedRefusal() looks at the same field lists beforehand,
 * because the encoding itself puts "?" for what it cannot carry. Incoming bytes are matched by
 * ReplyBuffer::take() against the words in kReplies, the table behind replyBytes() and
 * longestReply() too.
 */
#include "VoucherMessages.h"

#include "files/AnsiTextFile.h"

#include <algorithm>
#include <array>

namespace VoucherMessages {

namespace {

constexpr int kMaxDigits = 15;
const QString kCash = QStringLiteral("现金");

// No word here begins another, so take() can accept the first match; a new word that broke this
// could be cut short.
const std::array<std::pair<Reply, const char *>, 7> kReplies = {{
    {Reply::Busy, "繁忙"},
    {Reply::Free, "空闲"},
    {Reply::Received, "已接收"},
    {Reply::ReceiveFailed, "接收失败"},
    {Reply::TotalsDiffer, "金额不一致"},
    {Reply::Saved, "已保存"},
    {Reply::SaveFailed, "保存失败"},
}};

QByteArray gbk(const QString &text)
{
    // Text that encodes as a whole is done here; otherwise it goes character by character, so that
    // one bad character does not cost the rest.
    if (const auto bytes = AnsiTextFile::encode(text))
        return *bytes;
    QByteArray out;
    for (const QChar c : text)
        out += AnsiTextFile::encode(QString(c)).value_or(QByteArrayLiteral("?"));
    return out;
}

// The first character of the text that GBK cannot carry; empty when there is none.
QString uncarried(const QString &text)
{
    if (AnsiTextFile::encode(text))
        return {};
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested as one character, so the refusal can name it whole instead of
        // half of it.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!AnsiTextFile::encode(character))
            return character;
        i += length;
    }
    return {};
}

} // namespace

QString numberText(const Money &amount)
{
    const bool negative = amount.units() < 0;
    // The magnitude in ten-thousandths, rounded half away from zero to 15 significant digits.
    unsigned __int128 units = negative ? -static_cast<__int128>(amount.units()) : amount.units();
    // The count of digits decides the rounding. With 16 digits, 1234567890123456 gets step 10 and
    // becomes 1234567890123460, which reads "123456789012.346"; up to 15 digits step stays 1 and
    // nothing changes.
    const int digits = int(QString::number(quint64(units)).size());
    unsigned __int128 step = 1;
    for (int i = kMaxDigits; i < digits; ++i)
        step *= 10;
    units = (units + step / 2) / step * step;
    const quint64 whole = quint64(units / Money::kScale);
    // The zeros in front matter: 500 units are "0500", trimmed to "05", so the text is "0.05" and
    // not "0.5".
    QString fraction = QStringLiteral("%1").arg(quint64(units % Money::kScale), 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString text = QString::number(whole);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    if (negative && units != 0)
        text.prepend(u'-');
    return text;
}

QByteArray encodeField(const QString &text)
{
    QString clean = text;
    // This comes before the encoding, and GBK's second bytes start at 0x40, so the separators
    // message() adds are the only such bytes in a message.
    clean.replace(QChar(kSyn), u' ').replace(QChar(kNak), u' ');
    return gbk(clean);
}

QByteArray message(const QString &word, const QStringList &fields)
{
    // A command without fields is still closed by SYN; totals of 150 on both sides give CHKJD,
    // SYN, 150, NAK, 150, NAK.
    QByteArray bytes = gbk(word);
    bytes += kSyn;
    for (const QString &field : fields) {
        bytes += encodeField(field);
        bytes += kNak;
    }
    return bytes;
}

QStringList olderDataFields(const UploadLine &line)
{
    // The line must have its voucher set; it is used here without a test.
    const UploadVoucher &voucher = *line.voucher;
    return {QString::number(line.number), voucher.kind, voucher.voucherNumber, voucher.date, line.summary,
            line.packageAccountCode, line.packageAccountName, numberText(line.debit), numberText(line.credit),
            voucher.departmentCode(), voucher.departmentName()};
}

QStringList dataFields(const UploadLine &line)
{
    const UploadVoucher &voucher = *line.voucher;
    // The counter account goes into one of two neighbouring fields, the first for cash and the
    // second otherwise. The unused one is sent empty, so the fields after it keep their places.
    const bool cash = voucher.method == kCash;
    return olderDataFields(line)
        + QStringList{QString::number(voucher.attachments), voucher.packageDepartment, voucher.method,
                      cash ? voucher.counterAccount : QString(), cash ? QString() : voucher.counterAccount,
                      voucher.itemId, voucher.dealerId};
}

QString uncarriedRefusal(const QList<UploadLine> &lines, bool older)
{
    for (const UploadLine &line : lines) {
        // The fields tested are those of the dialogue in use: a bad character in a field the older
        // message lacks does not hold up an older upload.
        for (const QString &field : older ? olderDataFields(line) : dataFields(line)) {
            if (const QString character = uncarried(field); !character.isEmpty()) {
                // The three texts go in through one arg() call, so a "%4" inside a voucher's own
                // text is not taken for a place marker.
                return QStringLiteral("第 %1 条凭证数据（%2 %3）中的字符“%4”无法用GBK编码，接口程序收到的将是“?”。\n"
                                      "本次没有发送任何凭证，请改正后重新列出凭证！")
                    .arg(line.number)
                    .arg(line.voucher->kind, line.voucher->voucherNumber, character);
            }
        }
    }
    return {};
}

QByteArray status() { return message(QStringLiteral("状态")); }
QByteArray data(const UploadLine &line) { return message(QStringLiteral("DATA"), dataFields(line)); }
QByteArray olderData(const UploadLine &line) { return message(QStringLiteral("DATA"), olderDataFields(line)); }
QByteArray end() { return message(QStringLiteral("END")); }
QByteArray farewell() { return message(QStringLiteral("Bye")); }

QByteArray totals(const UploadTotals &totals)
{
    return message(QStringLiteral("CHKJD"), {numberText(totals.debit), numberText(totals.credit)});
}

QByteArray replyBytes(Reply reply)
{
    // The words are encoded once, in the order of kReplies, so that an index into one fits the
    // other.
    static const QList<QByteArray> words = [] {
        QList<QByteArray> list;
        for (const auto &entry : kReplies)
            list << gbk(QString::fromUtf8(entry.second));
        return list;
    }();
    for (size_t i = 0; i < kReplies.size(); ++i) {
        if (kReplies[i].first == reply)
            return words[qsizetype(i)];
    }
    return {};
}

// This is 10 bytes, the five characters of "金额不一致" at two bytes each; VoucherLink uses it as the
// socket's read buffer size.
qsizetype longestReply()
{
    static const qsizetype longest = [] {
        qsizetype bytes = 0;
        for (const auto &entry : kReplies)
            bytes = std::max(bytes, replyBytes(entry.first).size());
        return bytes;
    }();
    return longest;
}

std::optional<Reply> ReplyBuffer::take()
{
    // Drop bytes until the buffer begins a reply word (or could, once more bytes come).
    while (!m_bytes.isEmpty()) {
        bool couldBegin = false;
        for (const auto &entry : kReplies) {
            const Reply reply = entry.first;
            const QByteArray bytes = replyBytes(reply);
            if (m_bytes.startsWith(bytes)) {
                m_bytes.remove(0, bytes.size());
                return reply;
            }
            // After the two bytes of "已" alone, "已接收" and "已保存" are both still possible, so the
            // bytes stay for the next call.
            couldBegin = couldBegin || bytes.startsWith(m_bytes);
        }
        if (couldBegin)
            return std::nullopt;
        // Dropping one byte at a time lets a reply word be found right behind stray bytes,
        // whatever their number.
        m_bytes.remove(0, 1);
        m_sawUnknown = true;
    }
    return std::nullopt;
}

} // namespace VoucherMessages
