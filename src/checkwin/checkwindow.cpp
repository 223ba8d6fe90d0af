#include "checkwindow.h"

#include "anchors.h"
#include "suggestionjob.h"

#include "engine/spellchecker.h"
#include "platform/widgets/groupbox.h"
#include "platform/widgets/listbox.h"
#include "platform/widgets/messagebox.h"
#include "platform/widgets/richeditcontrol.h"
#include "platform/widgets/speedbutton.h"
#include "platform/widgets/syscolor.h"
#include "platform/widgets/wholelinesedit.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

Q_LOGGING_CATEGORY(lcCheckWin, "zorvik.checkwin", QtInfoMsg)

namespace zorvik {
namespace {
QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

// Points of a font given in points or, at 96 dpi, in pixels.
int pointsOf(const QFont &font)
{
    if (font.pointSize() > 0)
        return font.pointSize();
    return static_cast<int>(font.pixelSize() * 72 / 96);
}

QFrame *panel(const char *name, QWidget *parent, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    frame->setLineWidth(1);
    return frame;
}
} // namespace

TCheckWindow::TCheckWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // Always on top, title bar with the close box only, sizable frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Zorvik - Sprawdzanie pisowni"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    m_anchors = new Anchors(this);

    const QFont captionFont = pixelFont(QStringLiteral("Times New Roman"), 9);
    const QFont arial12 = pixelFont(QStringLiteral("Arial"), 12);

    Panel1 = panel("Panel1", this, QFrame::Panel, QFrame::Raised);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    Panel1->setGeometry(0, 0, 209, DesignHeight);

    InfoMsg = new platform::GroupBox(Panel1);
    InfoMsg->setObjectName(QStringLiteral("InfoMsg"));
    InfoMsg->setFont(captionFont);
    m_anchors->add(InfoMsg, {4, 1, 198, 66}, {209, DesignHeight}, akAll);

    Misspelling = new platform::WholeLinesEdit(InfoMsg);
    Misspelling->setObjectName(QStringLiteral("Misspelling"));
    Misspelling->setFont(arial12);
    Misspelling->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Misspelling->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Misspelling->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    Misspelling->setAcceptRichText(false);
    m_anchors->add(Misspelling, {6, 13, 184, 47}, {198, 66}, akAll);

    Label2 = new platform::GroupBox(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(captionFont);
    Label2->setTitle(QStringLiteral("&Propozycje"));
    Label2->setFocusPolicy(Qt::StrongFocus);
    m_anchors->add(Label2, {4, 68, 198, 172}, {209, DesignHeight}, akLeft | akRight | akBottom);

    Variants = new platform::ListBox(15, Label2);
    Variants->setObjectName(QStringLiteral("Variants"));
    Variants->setFont(arial12);
    m_anchors->add(Variants, {6, 13, 126, 129}, {198, 172}, akLeft | akTop | akBottom);

    const QSize label2Size(198, 172);
    const unsigned topLeft = akLeft | akTop;
    ChangeButton =
        speedButton("ChangeButton", Label2, {140, 14, 50, 22}, QStringLiteral("Zamień"), topLeft);
    DelButton =
        speedButton("DelButton", Label2, {140, 14, 50, 22}, QStringLiteral("Skasuj"), topLeft);
    StartButton = speedButton("StartButton", Label2, {140, 14, 50, 22},
                              QStringLiteral("Rozpocznij\r\nsprawdzanie"), topLeft);
    ChangeAllButton = speedButton("ChangeAllButton", Label2, {140, 38, 50, 22},
                                  QStringLiteral("Zamień \r\nwszystkie"), topLeft);
    SkipButton =
        speedButton("SkipButton", Label2, {140, 62, 50, 22}, QStringLiteral("Ignoruj"), topLeft);
    SkipAllButton = speedButton("SkipAllButton", Label2, {140, 86, 50, 22},
                                QStringLiteral("Ignoruj\r\nwszystkie"), topLeft);
    AddButton = speedButton("AddButton", Label2, {140, 110, 50, 22},
                            QStringLiteral("Dodaj do\r\nsłownika"), topLeft);
    CancelEdit = speedButton("CancelEdit", Label2, {140, 110, 50, 22},
                             QStringLiteral("Cofnij\r\nzmiany"), topLeft);
    CancelEdit->raise(); // drawn above AddButton
    CancelButton =
        speedButton("CancelButton", Label2, {40, 145, 50, 22},
                    QStringLiteral("Anuluj\r\nsprawdzanie \r\npisowni"), akLeft | akBottom);
    HotKey = speedButton("HotKey", Label2, {1, 151, 20, 20},
                         QStringLiteral("Załącz/wyłącz\r\nklawisze skrótów"), akLeft | akBottom);
    HotKey->setCheckable(true);
    HotKey->setChecked(true);
    // Only the Change button shows at the shared place until a display chooses.
    DelButton->hide();
    StartButton->hide();

    LangImg = new QLabel(Label2);
    LangImg->setObjectName(QStringLiteral("LangImg"));
    LangImg->setAlignment(Qt::AlignCenter);
    platform::setHint(LangImg, QStringLiteral("Domyślny\r\njęzyk"));
    m_anchors->add(LangImg, {172, 156, 20, 12}, label2Size, akRight | akBottom);

    TloPanel = panel("TloPanel", this, QFrame::NoFrame, QFrame::Plain);
    PicPanel = panel("PicPanel", TloPanel, QFrame::NoFrame, QFrame::Plain);
    RxSpeedButton1 =
        speedButton("RxSpeedButton1", PicPanel, {1, 66, 5, 115},
                    QStringLiteral("Pokaż/Ukryj\r\nokno edycji"), akLeft | akTop | akBottom);
    RichPanel = panel("RichPanel", TloPanel, QFrame::Box, QFrame::Plain);
    RichEdit1 = new QPlainTextEdit(RichPanel);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setFrameShape(QFrame::NoFrame);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Panel1->installEventFilter(this);
    TloPanel->installEventFilter(this);
    RichPanel->installEventFilter(this);

    // The editor and the misspelling box as edit controls; in the box only the error
    // may be changed.
    m_richEdit = std::make_unique<platform::RichEditControl>(RichEdit1);
    m_misspelling = std::make_unique<platform::RichEditControl>(Misspelling);
    m_misspelling->setProtectChangeHandler(
        [this](int start, int end) { return MisspellingProtectChange(start, end); });
    m_misspelling->setHideSelection(false);
    m_suggestions = new SuggestionJob(this);
    connect(m_suggestions, &SuggestionJob::ready, this, &TCheckWindow::suggestionsReady);

    ButtonTimer = new QTimer(this);
    ButtonTimer->setObjectName(QStringLiteral("ButtonTimer"));
    ButtonTimer->setInterval(200);
    connect(ButtonTimer, &QTimer::timeout, this, &TCheckWindow::ButtonTimerTimer);

    auto clicked = [this](QToolButton *button, void (TCheckWindow::*handler)()) {
        connect(button, &QToolButton::clicked, this, handler);
    };
    clicked(ChangeButton, &TCheckWindow::ChangeButtonClick);
    clicked(ChangeAllButton, &TCheckWindow::ChangeAllButtonClick);
    clicked(SkipButton, &TCheckWindow::SkipButtonClick);
    clicked(SkipAllButton, &TCheckWindow::SkipAllButtonClick);
    clicked(AddButton, &TCheckWindow::AddButtonClick);
    clicked(DelButton, &TCheckWindow::DelButtonClick);
    clicked(CancelButton, &TCheckWindow::CancelButtonClick);
    clicked(CancelEdit, &TCheckWindow::CancelEditClick);
    clicked(StartButton, &TCheckWindow::StartButtonClick);
    clicked(RxSpeedButton1, &TCheckWindow::RxSpeedButton1Click);
    clicked(HotKey, &TCheckWindow::HotKeyClick);
    connect(Variants, &QListWidget::itemDoubleClicked, this, &TCheckWindow::ChangeButtonClick);
    connect(Misspelling, &QTextEdit::textChanged, this, &TCheckWindow::MisspellingChange);
    Misspelling->installEventFilter(this);
    RichEdit1->installEventFilter(this);
    // Key preview: the window sees every key of its controls first.
    qApp->installEventFilter(this);

    setGeometry(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    setMinimumWidth(DesignMinWidth);
    setMaximumWidth(DesignMaxWidth);
    dockPanels();
    Label2->setFocus();
    m_designPopFont = Misspelling->font();
    m_designListFont = Variants->font();
    m_designEditFont = RichEdit1->font();
}

TCheckWindow::~TCheckWindow()
{
    qApp->removeEventFilter(this);
    // A suggestion job still running uses a speller of the run.
    m_suggestions->drop();
    m_suggestions->join();
    m_retired.clear();
    m_checker.reset();
}

int TCheckWindow::designPopFontSize() const
{
    return pointsOf(m_designPopFont);
}
int TCheckWindow::designListFontSize() const
{
    return pointsOf(m_designListFont);
}
int TCheckWindow::designEditFontSize() const
{
    return pointsOf(m_designEditFont);
}

QToolButton *TCheckWindow::speedButton(const char *name, QWidget *parent, const QRect &place,
                                       const QString &hint, unsigned anchors)
{
    QToolButton *button = platform::speedButton(parent, name, place, hint);
    m_anchors->add(button, place,
                   parent == PicPanel ? QSize(PicPanelWidth, DesignHeight) : QSize(198, 172),
                   anchors);
    return button;
}

void TCheckWindow::dockPanels()
{
    const int left = Panel1->width();
    Panel1->setGeometry(0, 0, left, height());
    TloPanel->setGeometry(left, 0, std::max(0, width() - left), height());
    PicPanel->setGeometry(0, 0, PicPanelWidth, TloPanel->height());
    RichPanel->setGeometry(PicPanelWidth, 0, std::max(0, TloPanel->width() - PicPanelWidth),
                           TloPanel->height());
    RichEdit1->setGeometry(RichPanel->contentsRect());
    m_anchors->applyAll();
}

void TCheckWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dockPanels();
}

bool TCheckWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Paint:
        if (watched == Panel1)
            settleFramePlace();
        if (m_paintPending && watched == Panel1) {
            m_paintPending = false;
            qCDebug(lcCheckWin, "finding painted");
            emit findingPainted();
        }
        break;
    case QEvent::Resize:
        if (watched == Panel1 || watched == TloPanel || watched == RichPanel)
            dockPanels();
        break;
    case QEvent::FocusIn:
        if (watched == RichEdit1)
            RichEdit1Enter();
        else if (watched == Misspelling)
            MisspellingEnter();
        break;
    case QEvent::FocusOut:
        if (watched == RichEdit1)
            RichEdit1Exit();
        break;
    case QEvent::KeyPress: {
        // Key preview: a key reaches the form once, on its way to the focused control
        // of this window, and is never swallowed.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != this || !QWidget::isVisible())
            break;
        QWidget *focus = QApplication::focusWidget();
        if (widget != (focus && focus->window() == this ? focus : this))
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        FormKeyDown(key->key(), key->modifiers());
        if (key->text() == QStringLiteral("\x05") ||
            (key->key() == Qt::Key_E && (key->modifiers() & Qt::ControlModifier) &&
             !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))))
            FormKeyPress(QChar(5));
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TCheckWindow::closeEvent(QCloseEvent *event)
{
    event->ignore(); // the form is only hidden, never freed by its close box
    FormClose();
}

QString TCheckWindow::ignoreLinePrefixes() const
{
    return Settings.IgnoreLinePrefixes.text();
}

bool TCheckWindow::copyAllWhenDone() const
{
    return Settings.CopyAllWhenDone;
}

bool TCheckWindow::monitorClipboard() const
{
    return Settings.MonitorClipboard;
}

void TCheckWindow::setMonitorClipboard(bool on)
{
    Settings.MonitorClipboard = on;
}

void TCheckWindow::setEditorText(const QString &text)
{
    m_lineEnds.take(text);
    RichEdit1->setPlainText(text);
    QTextCursor c = RichEdit1->textCursor();
    c.setPosition(0);
    RichEdit1->setTextCursor(c);
}

QString TCheckWindow::editorText() const
{
    // The raw text keeps every character as it came (plain text would turn
    // no-break spaces into spaces); the line ends go back as they were.
    return m_lineEnds.restore(RichEdit1->document()->toRawText());
}

void TCheckWindow::setClipboardText(const QString &text)
{
    QApplication::clipboard()->setText(text);
}

void TCheckWindow::ConfirmTextCorrect(int wordCount)
{
    (void)wordCount; // the resident side gives the signals
}

void TCheckWindow::setBusyCursor(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TCheckWindow::showInformation(const QString &caption, const QString &text)
{
    platform::MessageBox::information(nullptr, text, caption);
}

void TCheckWindow::requestTermination()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TCheckWindow::showSpellError(const QString &message)
{
    // As an unhandled exception of an event handler: the message in a box titled
    // with the application's name.
    platform::MessageBox::Request box;
    box.text = message;
    box.title = qApp->property("title").toString();
    if (box.title.isEmpty())
        box.title = QStringLiteral("Zorvik");
    box.icon = platform::MessageBox::Icon::Error;
    platform::MessageBox::show(box);
}

namespace {
void setColors(QWidget *widget, std::uint32_t text, std::uint32_t back)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, platform::colorFromValue(text));
    palette.setColor(QPalette::Base, platform::colorFromValue(back));
    widget->setPalette(palette);
}

void setPointSize(QWidget *widget, int points)
{
    if (points <= 0)
        return; // a size of 0 from a damaged file keeps the current font
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}
} // namespace

void TCheckWindow::setListEnabled(bool on)
{
    // Qt passes the focus of a widget being disabled to the next one in the chain,
    // which would be the editor: the suggestion group takes it instead.
    if (!on && Variants->hasFocus())
        Label2->setFocus();
    Variants->setEnabled(on);
}

void TCheckWindow::applyTextAppearance()
{
    setPointSize(Misspelling, Settings.PopFontSize);
    setPointSize(Variants, Settings.ListFontSize);
    setPointSize(RichEdit1, Settings.EditFontSize);
    setColors(Misspelling, Settings.PopTextColor, Settings.PopBackColor);
    setColors(Variants, Settings.ListTextColor, Settings.ListBackColor);
    setColors(RichEdit1, Settings.EditTextColor, Settings.EditBackColor);
}

} // namespace zorvik
