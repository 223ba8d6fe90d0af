#pragma once

// A file-name edit: a one-line edit that cannot be typed into, with a browse button
// at its right end that opens Qt's open-file dialog. Before the dialog is shown
// beforeDialog lets the owner set the initial folder; a file chosen there becomes the
// text (and raises textChanged), unless `refusal` refuses it.

#include <QLineEdit>
#include <QString>

#include <functional>

class QFileDialog;
class QToolButton;

namespace zorvik {

class TFilenameEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TFilenameEdit(QWidget *parent = nullptr);

    QToolButton *browseButton() const { return m_button; }

    // Shows the end of a long path: the file's name, with as much of its folder as fits.
    void setFileName(const QString &name);

    // Dialog settings.
    QString dialogTitle;
    QString filter;           // Windows form: "Pliki typu wav (*.wav)|*.wav"
    QString defaultExtension; // "*.wav"
    QString initialDir;       // set by beforeDialog, used by the next dialog
    // Why a chosen file cannot be taken (empty when it can): the dialog shows the reason
    // in a box and stays open, and the edit keeps its name.
    std::function<QString(const QString &)> refusal;

    // The dialog's name filters from the Windows filter: "Pliki typu wav (*.wav)".
    QStringList nameFilters() const;

    // Opens the dialog (after beforeDialog). Tests take the dialog through
    // dialogShown before it runs.
    void browse();

signals:
    void beforeDialog();
    // The dialog is about to run modally (tests answer it from here).
    void dialogShown(QFileDialog *dialog);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_button = nullptr;
};

} // namespace zorvik
