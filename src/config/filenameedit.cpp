#include "filenameedit.h"

#include "platform/widgets/messagebox.h"
#include "platform/widgets/qttranslations.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QToolButton>

namespace zorvik {
namespace {
// Qt's open dialog that takes only files matching the filter's patterns and not refused
// by the owner: a name typed into it that does not match, or that the owner refuses,
// is refused with a message and the dialog stays open.
class FilteredFileDialog : public QFileDialog
{
public:
    FilteredFileDialog(QWidget *parent, const QString &title, const QString &folder,
                       QStringList patterns, std::function<QString(const QString &)> refusal)
        : QFileDialog(parent, title, folder), m_patterns(std::move(patterns)),
          m_refusal(std::move(refusal))
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!m_patterns.isEmpty() && !files.isEmpty() &&
            !QDir::match(m_patterns, QFileInfo(files.constFirst()).fileName())) {
            platform::MessageBox::information(
                this, QStringLiteral("Wybierz plik typu: ") + m_patterns.join(QStringLiteral(", ")),
                QStringLiteral("Informacja"));
            return;
        }
        if (m_refusal && !files.isEmpty()) {
            const QString reason = m_refusal(files.constFirst());
            if (!reason.isEmpty()) {
                platform::MessageBox::information(this, reason, QStringLiteral("Informacja"));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QStringList m_patterns;
    std::function<QString(const QString &)> m_refusal;
};

// The browse button's picture: an open folder's three dots.
QIcon browseIcon()
{
    QPixmap pixmap(11, 5);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int i = 0; i < 3; ++i)
        p.drawRect(i * 4, 2, 2, 2);
    return QIcon(pixmap);
}
} // namespace

TFilenameEdit::TFilenameEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true); // a name is changed only through the dialog
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("BrowseButton"));
    m_button->setIcon(browseIcon());
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    connect(m_button, &QToolButton::clicked, this, &TFilenameEdit::browse);
}

QStringList TFilenameEdit::nameFilters() const
{
    // "Description|pattern|Description|pattern": Qt shows the descriptions, which
    // name their patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
        result << description;
    }
    return result;
}

void TFilenameEdit::browse()
{
    platform::InstallQtTranslations();
    emit beforeDialog();
    QStringList patterns;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 1; i < parts.size(); i += 2)
        patterns << parts[i].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    FilteredFileDialog dialog(window(), dialogTitle, initialDir, patterns, refusal);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog); // Qt's own, in Polish
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFilters());
    QString suffix = defaultExtension;
    suffix.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
    dialog.setDefaultSuffix(suffix);
    emit dialogShown(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (refusal && !refusal(chosen).isEmpty())
        return; // only a dialog answered from outside gets here
    setFileName(chosen);
}

void TFilenameEdit::setFileName(const QString &name)
{
    setText(name);
    // A long path shows its end, where the file's name is.
    setCursorPosition(static_cast<int>(name.size()));
}

void TFilenameEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    m_button->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}

} // namespace zorvik
