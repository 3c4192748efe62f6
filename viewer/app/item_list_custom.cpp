/*
 * Lays out both kinds of list row in code and sends their texts down one path: a setter calls
 * SetRowText, RowShown cuts the text at a NUL, and a RowTextLabel shortens the rest to the room it
 * has. setItemData stores the entry, then applies its name, property and kind picture through the
 * single setters. Those setters change only what is displayed, not the stored entry. The child
 * widgets belong to their Qt parents and are deleted with the row.
 */
#include "item_list_custom.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "transpbutton.h"

namespace {
QFont Ubuntu(int points) {
  QFont f("Ubuntu");
  f.setPointSize(points);
  f.setBold(false);
  return f;
}

// The one-pixel separator line under each row.
QLabel *Separator(QWidget *parent) {
  auto *line = new QLabel(parent);
  line->setObjectName("label");
  // 16777215 is Qt's largest widget size, so the width is left free while the height is held to
  // one pixel.
  line->setMaximumSize(16777215, 1);
  line->setStyleSheet("QLabel {color: rgb(191, 191, 191);} ");
  line->setFrameShape(QFrame::Box);
  return line;
}

// A row text on one line: a text wider than the row ends in "…" and shows
// whole as the label's tool-tip.
class RowTextLabel : public QLabel {
 public:
  // A plain QLabel asks for at least the width of its text. The explicit minimum of 1 lets the
  // layout make the label narrower than that, and without it a long text would widen the label
  // instead of being shortened.
  explicit RowTextLabel(QWidget *parent) : QLabel(parent) { setMinimumWidth(1); }
  void setRowText(const QString &text) {
    whole = text;
    showFitting();
  }

 protected:
  void resizeEvent(QResizeEvent *e) override {
    QLabel::resizeEvent(e);
    // The room has changed, so the text is shortened afresh, always from the whole text: a label
    // that grows gets back the characters it had dropped.
    showFitting();
  }

 private:
  void showFitting() {
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, room);
    setText(shown);
    // An empty tool-tip removes the one left by an earlier, longer text.
    setToolTip(shown == whole ? QString() : whole);
  }
  QString whole;
};

// The cast is unchecked, so only labels created as RowTextLabel may be passed. The header declares
// them as QLabel because RowTextLabel is local to this file. RowShown runs first, so the tool-tip
// also ends at the NUL.
void SetRowText(QLabel *label, const QString &text) { static_cast<RowTextLabel *>(label)->setRowText(RowShown(text)); }

}  // namespace

QString RowShown(const QString &text) {
  // A text of "UPS", NUL, "x" gives index 3 and shows "UPS"; a NUL in front gives 0 and an empty
  // text.
  const int nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

itemListCustom::itemListCustom(QWidget *parent) : QWidget(parent), entry(PlaceholderDeviceEntry()) {
  setObjectName("itemListCustom");
  resize(276, 56);
  // Equal minimum and maximum widths fix the row at 276 pixels; only the height can vary, from 54
  // to 56.
  setMinimumSize(276, 54);
  setMaximumSize(276, 56);
  auto *outer = new QVBoxLayout(this);
  outer->setSpacing(0);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *frame = new QFrame(this);
  frame->setObjectName("frame");
  frame->setFrameShape(QFrame::NoFrame);
  frame->setFrameShadow(QFrame::Raised);
  auto *row = new QHBoxLayout(frame);
  row->setSpacing(5);
  row->setContentsMargins(0, 0, 0, 0);
  iconItemList = new QLabel(frame);
  iconItemList->setObjectName("iconItemList");
  iconItemList->setMinimumSize(42, 42);
  iconItemList->setMaximumSize(42, 42);
  // This first picture is not noted in shownIcon, so the first real path given to setIconItemList
  // is loaded even if it names the same file.
  iconItemList->setPixmap(QPixmap(":/images/merilon/ups single_ok.png"));
  row->addWidget(iconItemList);
  auto *names = new QFrame(frame);
  names->setObjectName("frameNameDevice");
  names->setFont(Ubuntu(names->font().pointSize()));
  names->setFrameShape(QFrame::NoFrame);
  names->setFrameShadow(QFrame::Raised);
  auto *texts = new QVBoxLayout(names);
  texts->setContentsMargins(9, 3, -1, 3);
  labelNameDevice = new RowTextLabel(names);
  labelNameDevice->setObjectName("labelNameDevice");
  labelNameDevice->setFont(Ubuntu(12));
  texts->addWidget(labelNameDevice);
  labelPropertyDevice = new RowTextLabel(names);
  labelPropertyDevice->setObjectName("labelPropertyDevice");
  labelPropertyDevice->setFont(Ubuntu(10));
  texts->addWidget(labelPropertyDevice);
  row->addWidget(names);
  buttonArrowElement = new TranspButton(frame);
  buttonArrowElement->setObjectName("buttonArrowElement");
  buttonArrowElement->setMinimumSize(30, 36);
  buttonArrowElement->setMaximumSize(30, 34);
  buttonArrowElement->setCursor(Qt::PointingHandCursor);
  QIcon arrow;
  arrow.addFile(":/images/merilon/listarrow.png", QSize(), QIcon::Normal, QIcon::Off);
  buttonArrowElement->setIcon(arrow);
  buttonArrowElement->setIconSize(QSize(14, 17));
  row->addWidget(buttonArrowElement);
  outer->addWidget(frame);
  outer->addWidget(Separator(this));
  setWindowTitle(QCoreApplication::translate("itemListCustom", "Form"));
  SetRowText(labelNameDevice, QCoreApplication::translate("itemListCustom", "TextLabel"));
  SetRowText(labelPropertyDevice, QCoreApplication::translate("itemListCustom", "TextLabel"));
}

itemListCustom::~itemListCustom() = default;

void itemListCustom::setItemData(const DeviceEntry &data) {
  // Indexed by DeviceEntryKind, so the order must follow that enum: kind 5, RemoteStsKzd, takes
  // the sixth path, sts.png. A new kind needs its path at the matching place.
  static const char *const kKindIcon[] = {
      ":/images/merilon/ups single.png",     ":/images/merilon/group_parallel.png", ":/images/merilon/sts.png",
      ":/images/merilon/jqw system.png",     ":/images/merilon/ups single.png",     ":/images/merilon/sts.png",
      ":/images/merilon/jqw system.png"};
  entry = data;
  setNameDevice(entry.name);
  setPropertyDevice(entry.property);
  // The kind is a plain number, so it is checked against the table; one beyond the end leaves the
  // current picture standing.
  if (entry.kind < sizeof kKindIcon / sizeof kKindIcon[0]) setIconItemList(kKindIcon[entry.kind]);
}

void itemListCustom::setNameDevice(const QString &text) { SetRowText(labelNameDevice, text); }

void itemListCustom::setPropertyDevice(const QString &text) { SetRowText(labelPropertyDevice, text); }

void itemListCustom::setIconItemList(const char *path) {
  // The comparison is between std::string and characters, so equal paths match even when they come
  // from different buffers. A null path is ignored.
  if (path == nullptr || shownIcon == path) return;
  shownIcon = path;
  iconItemList->setPixmap(QPixmap(QString::fromLatin1(path)));
}

itemListCustom_ipAddress::itemListCustom_ipAddress(QWidget *parent) : QWidget(parent) {
  setObjectName("itemListCustom_ipAddress");
  resize(276, 25);
  setMaximumSize(276, 25);
  QPalette p = palette();
  p.setBrush(QPalette::Active, QPalette::Base, QColor(221, 221, 221, 221));
  p.setBrush(QPalette::Inactive, QPalette::Base, QColor(221, 221, 221, 221));
  p.setBrush(QPalette::Disabled, QPalette::Base, QColor(239, 235, 231, 255));
  setPalette(p);
  setAutoFillBackground(true);
  auto *layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(8, 0, 0, 0);
  labelIpAddress = new RowTextLabel(this);
  labelIpAddress->setObjectName("labelIpAddress");
  labelIpAddress->setFont(Ubuntu(12));
  // With no fill of its own, the label lets the background of the row show through.
  labelIpAddress->setAutoFillBackground(false);
  layout->addWidget(labelIpAddress);
  layout->addWidget(Separator(this));
  setWindowTitle(QCoreApplication::translate("itemListCustom_ipAddress", "Form"));
  SetRowText(labelIpAddress, QCoreApplication::translate("itemListCustom_ipAddress", "TextLabel"));
}

itemListCustom_ipAddress::~itemListCustom_ipAddress() = default;

void itemListCustom_ipAddress::setIpAddress(const QString &text) { SetRowText(labelIpAddress, text); }
