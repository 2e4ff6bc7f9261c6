#pragma once

#include "lines/Line.h"

namespace ductora {

// A pseudo-terminal made for the sender, raw, with a symbolic link to its slave at a path of
// the user's choice; the link goes when the line closes. A sender that enabled XON/XOFF on its
// side is held by the line discipline when the device sends XOFF; one that did not blocks once
// the device stops reading and the terminal's own buffer is full.
class PtyLine : public Line {
public:
    static std::unique_ptr<PtyLine> open(const QString& linkPath, QString* error);
    ~PtyLine() override;

    std::int64_t read(char* data, std::int64_t max, int timeoutMs) override;
    void write(const QByteArray& bytes) override;
    bool connected() const override { return connected_; }
    QString description() const override;
    bool senderUsesXonXoff() const override;
    QString slavePath() const { return slave_; }

private:
    PtyLine() = default;
    int master_ = -1;
    QString link_;
    QString slave_;
    bool connected_ = false;
};

} // namespace ductora
