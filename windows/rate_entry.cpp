#include "rate_entry.h"

#include "message_box.h"
#include "rates.h"

#include <QChar>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace rate_entry {
namespace {

// What Qt lets into the field before the guard looks: twice the limit, so that
// a text too long is seen to be too long rather than cut at the limit, and its
// invisible characters have room until they are removed. A text that fills
// this room may have been cut, and is refused as too long.
constexpr int kArrivalRoom = 2 * kMaxLength;

// The code point at position i of text, a surrogate pair as one, and how many units it takes.
std::pair<char32_t, qsizetype> CodePointAt(const QString& text, qsizetype i) {
    const QChar first = text.at(i);
    if (first.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        return {QChar::surrogateToUcs4(first, text.at(i + 1)), 2};
    }
    return {first.unicode(), 1};
}

// Calls visit(codePoint, position, units) for each code point of text.
template <class Visit>
void ForEachCodePoint(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size();) {
        const auto [codePoint, units] = CodePointAt(text, i);
        visit(codePoint, i, units);
        i += units;
    }
}

// Format characters have no glyph (bidirectional marks, embeddings and
// isolates, zero-width joiners and spaces, the BOM); control characters show
// none either, save the tab and the line feed, which the calculation reads as blanks.
bool IsInvisible(char32_t codePoint) {
    if (codePoint == U'\t' || codePoint == U'\n') return false;
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Format || category == QChar::Other_Control;
}

bool IsRefusedSeparator(char32_t codePoint) {
    return std::find(kRefusedSeparators.begin(), kRefusedSeparators.end(), codePoint) != kRefusedSeparators.end();
}

// The calculation reads only 0 to 9: any other decimal digit would read as
// the end of the number, silently.
bool IsOtherScriptDigit(char32_t codePoint) {
    return QChar::category(codePoint) == QChar::Number_DecimalDigit && (codePoint < U'0' || codePoint > U'9');
}

// Superscript and subscript digits and signs look like a number, a small one.
bool IsRaisedOrLoweredNumber(char32_t codePoint) {
    const QChar::Decomposition tag = QChar::decompositionTag(codePoint);
    if (tag != QChar::Super && tag != QChar::Sub) return false;
    const QString plain = QChar::decomposition(codePoint);
    return plain.size() == 1 && QStringLiteral("0123456789+-\u2212").contains(plain.front());
}

bool IsMark(char32_t codePoint) {
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// What a mark may not sit on: what the calculation reads as part of a number.
bool IsNumberPart(char32_t codePoint) {
    if ((codePoint >= U'0' && codePoint <= U'9') || codePoint == U'.' || codePoint == U'+' || codePoint == U'-') {
        return true;
    }
    const std::string utf8 = QString::fromUcs4(&codePoint, 1).toStdString();
    return std::any_of(calc::kSignLookAlikes.begin(), calc::kSignLookAlikes.end(),
                       [&utf8](const calc::SignLookAlike& lookAlike) { return lookAlike.utf8 == utf8; });
}

// The replacement character stands for what could not be read, as invalid UTF-8 on the clipboard.
constexpr char32_t kReplacementCharacter = U'\uFFFD';

bool HasInvisible(const QString& text) {
    bool found = false;
    ForEachCodePoint(text, [&found](char32_t codePoint, qsizetype, qsizetype) { found |= IsInvisible(codePoint); });
    return found;
}

// Removes the invisible characters of text, keeping cursor on the same visible character.
void RemoveInvisibles(QString& text, int& cursor) {
    if (!HasInvisible(text)) return;
    QString visible;
    visible.reserve(text.size());
    int visibleCursor = 0;
    ForEachCodePoint(text, [&](char32_t codePoint, qsizetype at, qsizetype units) {
        if (IsInvisible(codePoint)) return;
        if (at < cursor) visibleCursor += static_cast<int>(units);
        visible.append(QStringView(text).mid(at, units));
    });
    text = visible;
    cursor = visibleCursor;
}

// A key that QLineEdit would type into the field: one with printable text or
// a format character, and no Ctrl that would make it a shortcut.
bool TypesText(const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty()) return false;
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    const char32_t first = CodePointAt(text, 0).first;
    return QChar::isPrint(first) || QChar::category(first) == QChar::Other_Format;
}

// Decides whether a text may stand in the field, and records why not; it
// tells nobody. A text offered from outside the field's edits, as Qt's
// accessible interface offers one before it sets it and would drop a refused
// one without a word, is let through: it is decided as the field's own text,
// whose refusal the field reports.
class RateValidator : public QValidator {
public:
    RateValidator(QLineEdit* entry, QObject* parent) : QValidator(parent), entry_(entry) {}

    State validate(QString& text, int& cursor) const override {
        if (text == entry_->text()) {
            refusal_ = Refusal(text);
            if (refusal_) return Invalid;
        }
        RemoveInvisibles(text, cursor);
        return Acceptable;
    }

    // Why the field's text was last refused, once: a later report of the same
    // change, as of an arrival Qt cut before it was refused, finds none.
    std::optional<QString> TakeRefusal() { return std::exchange(refusal_, std::nullopt); }

private:
    QLineEdit* entry_;
    mutable std::optional<QString> refusal_;
};

// Tells the user why the field refused a text, by whatever road it came, and
// puts back the last text held when the text was set whole.
class RateGuard : public QObject {
public:
    RateGuard(QLineEdit* entry, const toolkit::Platform& platform)
        : QObject(entry),
          entry_(entry),
          platform_(platform),
          validator_(new RateValidator(entry, this)),
          held_(entry->text()) {
        entry->installEventFilter(this);
        entry->setMaxLength(kArrivalRoom);
        entry->setValidator(validator_);
        connect(entry, &QLineEdit::inputRejected, this, &RateGuard::Rejected);
        connect(entry, &QLineEdit::textChanged, this, &RateGuard::Follow);
    }

protected:
    // A typed character that is refused is left out, and the user told while
    // the key is pressed; an invisible one is left out silently; at the limit
    // typing stops, as in any entry, where the same text arriving otherwise
    // is refused and told.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != entry_ || event->type() != QEvent::KeyPress) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        if (const std::optional<QString> message = Refusal(key.text())) {
            platform_.showMessage(entry_, *message);
            return true;
        }
        if (!TypesText(key)) return false;
        QString visible = key.text();
        int cursor = 0;
        RemoveInvisibles(visible, cursor);
        const qsizetype kept = entry_->text().size() - entry_->selectedText().size();
        return visible.isEmpty() || kept + visible.size() > kMaxLength;
    }

private:
    // The field refused a text: an edit it undoes itself, a text set whole
    // (setText, as the assistive technologies' edits do) it keeps, for
    // Follow to put back. Without a refusal, Qt cut an arrival, and refuses
    // the whole next.
    void Rejected() {
        const std::optional<QString> refusal = validator_->TakeRefusal();
        if (!refusal) return;
        refused_ = entry_->text();
        Tell(*refusal);
    }

    // Keeps the last text the field held, and puts it back for a refused one.
    // A refused edit the field undid leaves no mark for the next change.
    void Follow(const QString& text) {
        if (std::exchange(refused_, std::nullopt) == text) {
            entry_->setText(held_);
        } else {
            held_ = text;
        }
    }

    // Tells once the field has undone the edit: a refusal is reported before
    // it is, and the box must not wait in the middle of it. One refusal is
    // told once, and, like every handler, gives way to a box opened meanwhile.
    void Tell(const QString& message) {
        if (telling_) return;
        telling_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, message] {
                telling_ = false;
                if (!message_box::AnyOpen()) platform_.showMessage(entry_, message);
            },
            Qt::QueuedConnection);
    }

    QLineEdit* entry_;
    const toolkit::Platform& platform_;
    RateValidator* validator_;
    QString held_;
    std::optional<QString> refused_;
    bool telling_ = false;
};

}  // namespace

std::optional<QString> Refusal(const QString& text) {
    bool separator = false;
    bool otherDigit = false;
    bool raisedOrLowered = false;
    bool markOnNumber = false;
    bool unreadable = false;
    char32_t base = 0;  // the visible character the marks that follow sit on
    qsizetype visible = 0;
    ForEachCodePoint(text, [&](char32_t codePoint, qsizetype, qsizetype units) {
        if (IsInvisible(codePoint)) return;
        visible += units;
        separator |= IsRefusedSeparator(codePoint);
        otherDigit |= IsOtherScriptDigit(codePoint);
        raisedOrLowered |= IsRaisedOrLoweredNumber(codePoint);
        unreadable |= codePoint == kReplacementCharacter;
        if (!IsMark(codePoint)) {
            base = codePoint;
        } else if (!markOnNumber && base != 0) {
            markOnNumber = IsNumberPart(base);
        }
    });
    if (separator) return messages::kUsePoint;
    if (otherDigit) return messages::kUseLatinDigits;
    if (raisedOrLowered) return messages::kUseFullSizeDigits;
    if (markOnNumber) return messages::kNoMarksOnNumbers;
    if (unreadable) return messages::kUnreadableCharacter;
    if (visible > kMaxLength || text.size() >= kArrivalRoom) return messages::kTooLong;
    return std::nullopt;
}

bool Holds(const QString& text) { return !Refusal(text) && !HasInvisible(text); }

void Guard(QLineEdit* entry, const toolkit::Platform& platform) { new RateGuard(entry, platform); }

}  // namespace rate_entry
