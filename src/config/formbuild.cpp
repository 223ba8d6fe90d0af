/*
 * Creates the dialog's check boxes, labels and bevels as named children of a given parent, placed
 * from design data. Each check box then goes through fitWidth, so a caption that needs more room
 * widens the box to the right of its designed left edge.
 */
#include "formbuild.h"

#include "platform/widgets/speedbutton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

namespace zorvik::formbuild {
namespace {
class Bevel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        // A dark line with a light one just below it gives the sunken look.
        p.drawLine(0, 0, width() - 1, 0);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, 1, width() - 1, 1);
    }
};
} // namespace

QCheckBox *checkBox(QWidget *parent, const CheckBoxData &data)
{
    auto *box = new QCheckBox(QString::fromUtf8(data.caption), parent);
    box->setObjectName(QLatin1String(data.name));
    box->setGeometry(data.place);
    platform::setHint(box, QString::fromUtf8(data.hint));
    fitWidth(box);
    return box;
}

QLabel *label(QWidget *parent, const char *name, const QPoint &pos, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->move(pos);
    l->adjustSize();
    return l;
}

QWidget *bevel(QWidget *parent, const char *name, const QRect &place)
{
    auto *b = new Bevel(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    // Clicks fall through to the widgets under the line.
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

void fitWidth(QWidget *widget)
{
    // This only ever grows the widget. A narrower hint leaves it as placed.
    const int wanted = widget->sizeHint().width();
    if (wanted > widget->width())
        widget->resize(wanted, widget->height());
}

} // namespace zorvik::formbuild
