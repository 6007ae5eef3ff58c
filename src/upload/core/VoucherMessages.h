#pragma once

#include "UploadLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The messages of the voucher interface program, as bytes on the wire: GBK
// text, a command word, SYN (0x16), then each field followed by NAK (0x15).
namespace VoucherMessages {

inline constexpr char kSyn = 0x16;
inline constexpr char kNak = 0x15;

// An amount as the interface program reads it: the shortest plain decimal with
// at most 15 significant digits, never in exponent form ("150", "12.5", "-20.5", "0").
QString numberText(const Money &amount);

// GBK bytes; a character GBK cannot carry becomes "?" (uploads refuse such
// lines first: see uncarriedRefusal). SYN and NAK inside a field would end it
// early, so they become blanks.
QByteArray encodeField(const QString &text);
QByteArray message(const QString &word, const QStringList &fields = {});

// The 18 fields of a line's DATA message, and the 11 the older window sends.
QStringList dataFields(const UploadLine &line);
QStringList olderDataFields(const UploadLine &line);

// The refusal of lines whose DATA would hold a character GBK cannot carry,
// naming the first such line and character; empty when every line can go.
QString uncarriedRefusal(const QList<UploadLine> &lines, bool older);

QByteArray status();
QByteArray data(const UploadLine &line);
QByteArray olderData(const UploadLine &line);
QByteArray totals(const UploadTotals &totals);
QByteArray end();
QByteArray farewell();

enum class Reply { Busy, Free, Received, ReceiveFailed, TotalsDiffer, Saved, SaveFailed };

// The reply words in GBK, as the interface program sends them.
QByteArray replyBytes(Reply reply);
// The bytes of the longest reply word: more than that in answer to one message is no reply.
qsizetype longestReply();

// Bytes as they arrive, cut into replies: a reply split across reads waits for
// its rest, several replies in one read are taken one by one, and bytes that
// begin no reply word are dropped and remembered until the buffer is cleared.
class ReplyBuffer
{
public:
    void append(const QByteArray &bytes)
    {
        m_bytes += bytes;
        m_appended += bytes.size();
    }
    std::optional<Reply> take();
    void clear()
    {
        m_bytes.clear();
        m_sawUnknown = false;
        m_appended = 0;
    }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // Bytes came that are no reply word: another encoding, or a word the protocol does not have.
    bool sawUnknown() const { return m_sawUnknown; }
    // How many bytes came since the buffer was cleared, taken or not.
    qsizetype appended() const { return m_appended; }

private:
    QByteArray m_bytes;
    bool m_sawUnknown = false;
    qsizetype m_appended = 0;
};

} // namespace VoucherMessages
