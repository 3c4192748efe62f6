/*
 * Holds a line edit's text to kDeviceNameKept bytes of UTF-8 and shows the bytes used inside the
 * edit. The validator corrects the text during an edit; the textChanged signal that follows makes
 * Update count again and place the counter.
 */
#include "name_fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <string>

#include "bounded_text.h"
#include "device_name.h"
#include "lang_format.h"

namespace {

// The limit is in bytes, not QChars: "ü" is one QChar but two bytes.
int Utf8Bytes(const QString& text) { return text.toUtf8().size(); }

// Drops control characters, then what was just typed or pasted (the
// characters before the cursor) until the text fits; a text that still does
// not fit is cut at its end.
class NameFitValidator : public QValidator {
 public:
  explicit NameFitValidator(QObject* parent) : QValidator(parent) {}
  // Both arguments are corrected in place, so the answer can be Acceptable each time. Were the
  // limit 20, pasting "ab" into the middle of a 19-byte name would make 21 bytes, and only the "b"
  // before the cursor would go.
  State validate(QString& input, int& pos) const override {
    // Control characters (a pasted line end) are never stored: they take no room.
    for (int i = input.size() - 1; i >= 0; --i) {
      // Going backwards keeps the positions still to be visited valid after a removal.
      if (input.at(i).unicode() >= 0x20 && input.at(i).unicode() != 0x7F) continue;
      input.remove(i, 1);
      if (i < pos) --pos;
    }
    const int limit = static_cast<int>(kDeviceNameKept);
    while (Utf8Bytes(input) > limit && pos > 0) {
      // A character outside the basic plane is two QChars; removing just one would leave half of
      // it.
      const int k = pos >= 2 && input.at(pos - 1).isLowSurrogate() && input.at(pos - 2).isHighSurrogate() ? 2 : 1;
      input.remove(pos - k, k);
      pos -= k;
    }
    // Reached with text still too long when the cursor has come to the start and nothing before it
    // is left to drop.
    if (Utf8Bytes(input) > limit) input = FitUtf8(input, limit);
    if (pos > input.size()) pos = input.size();
    return Acceptable;
  }
};

QString Lang(int n, const char* a, const char* b = nullptr) {
  char out[256];
  LangFormat(out, sizeof out, n, a, b);
  return QString::fromUtf8(out);
}

}  // namespace

QString FitUtf8(const QString& text, int bytes) {
  const QByteArray utf8 = text.toUtf8();
  if (bytes < 0) bytes = 0;
  if (utf8.size() <= bytes) return text;
  return QString::fromUtf8(utf8.constData(), static_cast<int>(Utf8WholeLength(utf8.constData(), static_cast<size_t>(bytes))));
}

NameFit::NameFit(QLineEdit* edit, int counterText, int tipText)
    : edit_(edit), counter_(new QLabel(edit)), counterText_(counterText), tipText_(tipText) {
  edit_->setValidator(new NameFitValidator(edit_));
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The lambda holds this, so the NameFit must stay alive and in place as long as the edit can
  // change.
  QObject::connect(edit_, &QLineEdit::textChanged, counter_, [this] { Update(); });
  Update();
}

void NameFit::Update() {
  const int used = Utf8Bytes(edit_->text());
  const std::string usedText = std::to_string(used), limitText = std::to_string(kDeviceNameKept);
  counter_->setText(Lang(counterText_, usedText.c_str(), limitText.c_str()));
  const QString tip = Lang(tipText_, limitText.c_str());
  counter_->setToolTip(tip);
  QFont font = edit_->font();
  // A font sized in pixels reports a point size of -1 and is left as it is; 10 points become 8.5.
  font.setPointSizeF(font.pointSizeF() > 1 ? font.pointSizeF() * 0.85 : font.pointSizeF());
  counter_->setFont(font);
  counter_->setStyleSheet(QStringLiteral("color: #808080;"));
  // Measured only after text and font are set, since both decide the width. In an edit 200 wide, a
  // 54-pixel text gives width 60 and x 138, and the margin of 62 below keeps typed text out from
  // under it.
  const int width = counter_->fontMetrics().horizontalAdvance(counter_->text()) + 6;
  counter_->setGeometry(edit_->width() - width - 2, 0, width, edit_->height());
  edit_->setTextMargins(0, 0, width + 2, 0);
}
