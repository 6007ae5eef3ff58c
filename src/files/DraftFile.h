#pragma once

#include <QString>

// A file made by a writer that asks for a file name (the PDF engine) and may stop half-way: it
// writes a draft beside the target, and only a whole draft takes the target's place, at once.
// A draft neither committed nor kept is removed with this object.
class DraftFile
{
public:
    explicit DraftFile(const QString &target);
    ~DraftFile();
    DraftFile(const DraftFile &) = delete;
    DraftFile &operator=(const DraftFile &) = delete;

    // Makes the empty draft; false, with the reason, when the target cannot be written there.
    bool create(QString *reason);
    QString path() const { return m_path; }
    QString target() const { return m_target; }
    // Puts the draft in the target's place, with the target's permissions when it was there.
    bool commit(QString *reason);
    void discard();

private:
    QString m_target;
    QString m_path;
};
