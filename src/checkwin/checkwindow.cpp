/*
 * Builds and runs the spell-check window. The constructor makes every control from the Controls
 * table through makeControl, which creates each kind and hands anchored controls to Anchors with
 * the parent's design size from the same table. dockPanels then lays out the four panels by hand
 * and reruns the anchors. eventFilter watches the panels, the two edit controls and, as a key
 * preview, the whole application: paints settle a pending frame place and report a painted
 * finding, resizes re-dock, focus changes reach the Enter and Exit handlers, and keys go to
 * FormKeyDown and FormKeyPress. The host methods use Settings, the clipboard and message boxes.
 */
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

// Messages below info level, such as the qCDebug calls, stay off unless logging rules enable them.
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
    // A font set in pixels reports no point size; 11 pixels give 11 * 72 / 96 = 8 in integer
    // arithmetic, and 12 give 9.
    return static_cast<int>(font.pixelSize() * 72 / 96);
}

// The kinds of control of the window.
enum Kind : int
{
    Panel,          // QFrame
    GroupBox,       // group box with a caption in Times New Roman
    MisspellingBox, // the line of the error, edited in place
    SuggestionList, // list box of 15-pixel rows
    SpeedButton,    // flat button showing a glyph
    Image,          // picture centred in its place
    Editor,         // the whole text
};

constexpr int H = TCheckWindow::DesignHeight;
constexpr int LeftWidth = 209;                                   // Panel1
// Design widths: 534 - 209 = 325 for TloPanel, of which PicPanel takes 7 and RichPanel 318.
constexpr int RestWidth = TCheckWindow::DesignWidth - LeftWidth; // TloPanel
constexpr int PicWidth = TCheckWindow::PicPanelWidth;
constexpr unsigned LT = akLeft | akTop;
constexpr unsigned LB = akLeft | akBottom;
constexpr unsigned RB = akRight | akBottom;
constexpr unsigned LRB = akLeft | akRight | akBottom;
constexpr unsigned LTB = akLeft | akTop | akBottom;

// The window's controls at the design size. Panel1 is docked on the left and TloPanel
// fills the rest; in it PicPanel is docked on the left and RichPanel fills the rest;
// RichEdit1 fills RichPanel inside its border (dockPanels). The Delete and Start
// buttons share the Change button's place, and CancelEdit lies above AddButton.
// clang-format off
constexpr controls::ControlRow Controls[] = {
    // name, kind, parent, place, anchors, hint, caption
    {"Panel1",         Panel,          "Form1",    {0, 0, LeftWidth, H}},
    {"InfoMsg",        GroupBox,       "Panel1",   {4, 1, 198, 66}, akAll},
    {"Misspelling",    MisspellingBox, "InfoMsg",  {6, 13, 184, 47}, akAll},
    {"Label2",         GroupBox,       "Panel1",   {4, 68, 198, 172}, LRB, nullptr, u"&Propozycje"},
    {"Variants",       SuggestionList, "Label2",   {6, 13, 126, 129}, LTB},
    {"ChangeButton",   SpeedButton,    "Label2",   {140, 14, 50, 22}, LT, u"Zamień"},
    {"DelButton",      SpeedButton,    "Label2",   {140, 14, 50, 22}, LT, u"Skasuj"},
    {"StartButton",    SpeedButton,    "Label2",   {140, 14, 50, 22}, LT,
                       u"Rozpocznij\r\nsprawdzanie"},
    {"ChangeAllButton", SpeedButton,   "Label2",   {140, 38, 50, 22}, LT, u"Zamień \r\nwszystkie"},
    {"SkipButton",     SpeedButton,    "Label2",   {140, 62, 50, 22}, LT, u"Ignoruj"},
    {"SkipAllButton",  SpeedButton,    "Label2",   {140, 86, 50, 22}, LT, u"Ignoruj\r\nwszystkie"},
    {"AddButton",      SpeedButton,    "Label2",   {140, 110, 50, 22}, LT, u"Dodaj do\r\nsłownika"},
    {"CancelEdit",     SpeedButton,    "Label2",   {140, 110, 50, 22}, LT, u"Cofnij\r\nzmiany"},
    {"CancelButton",   SpeedButton,    "Label2",   {40, 145, 50, 22}, LB,
                       u"Anuluj\r\nsprawdzanie \r\npisowni"},
    {"HotKey",         SpeedButton,    "Label2",   {1, 151, 20, 20}, LB,
                       u"Załącz/wyłącz\r\nklawisze skrótów"},
    {"LangImg",        Image,          "Label2",   {172, 156, 20, 12}, RB, u"Domyślny\r\njęzyk"},
    {"TloPanel",       Panel,          "Form1",    {LeftWidth, 0, RestWidth, H}},
    {"PicPanel",       Panel,          "TloPanel", {0, 0, PicWidth, H}},
    {"RxSpeedButton1", SpeedButton,    "PicPanel", {1, 66, 5, 115}, LTB,
                       u"Pokaż/Ukryj\r\nokno edycji"},
    {"RichPanel",      Panel,          "TloPanel", {PicWidth, 0, RestWidth - PicWidth, H}},
    {"RichEdit1",      Editor,         "RichPanel", {1, 1, RestWidth - PicWidth - 2, H - 2}},
};
// clang-format on
} // namespace

TCheckWindow::TCheckWindow(QWidget *parent) : QWidget(parent)
{
    // Form1 is the parent name that the top-level rows of the table give.
    setObjectName(QStringLiteral("Form1"));
    // Always on top, title bar with the close box only, sizable frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Zorvik - Sprawdzanie pisowni"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    m_anchors = new Anchors(this);

    // makeControl creates the widget of each row; the pointers below are then fetched by row name.
    controls::ControlBuilder built(this, controlTable());
    built.build([this](const controls::ControlRow &row, QWidget *parent) {
        return makeControl(row, parent);
    });
    Panel1 = built.get<QFrame>("Panel1");
    InfoMsg = built.get<QGroupBox>("InfoMsg");
    Misspelling = built.get<QTextEdit>("Misspelling");
    Label2 = built.get<QGroupBox>("Label2");
    Variants = built.get<QListWidget>("Variants");
    ChangeButton = built.get<QToolButton>("ChangeButton");
    DelButton = built.get<QToolButton>("DelButton");
    StartButton = built.get<QToolButton>("StartButton");
    ChangeAllButton = built.get<QToolButton>("ChangeAllButton");
    SkipButton = built.get<QToolButton>("SkipButton");
    SkipAllButton = built.get<QToolButton>("SkipAllButton");
    AddButton = built.get<QToolButton>("AddButton");
    CancelEdit = built.get<QToolButton>("CancelEdit");
    CancelButton = built.get<QToolButton>("CancelButton");
    HotKey = built.get<QToolButton>("HotKey");
    LangImg = built.get<QLabel>("LangImg");
    TloPanel = built.get<QFrame>("TloPanel");
    PicPanel = built.get<QFrame>("PicPanel");
    RxSpeedButton1 = built.get<QToolButton>("RxSpeedButton1");
    RichPanel = built.get<QFrame>("RichPanel");
    RichEdit1 = built.get<QPlainTextEdit>("RichEdit1");

    Panel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    RichPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The suggestion group can hold focus, so it can take the focus that leaves the list
    // (setListEnabled) and starts with it at the end of the constructor.
    Label2->setFocusPolicy(Qt::StrongFocus);
    HotKey->setCheckable(true);
    HotKey->setChecked(true);
    // Only the Change button shows at the shared place until a display chooses.
    DelButton->hide();
    StartButton->hide();
    // Paints and resizes of these panels reach eventFilter, which re-docks the panels and reports
    // painted findings.
    Panel1->installEventFilter(this);
    TloPanel->installEventFilter(this);
    RichPanel->installEventFilter(this);

    // The editor and the misspelling box as edit controls; in the box only the error
    // may be changed.
    m_richEdit = std::make_unique<platform::RichEditControl>(RichEdit1);
    m_misspelling = std::make_unique<platform::RichEditControl>(Misspelling);
    // The box's edit control asks MisspellingProtectChange before a change touches protected text,
    // so only the error itself can be edited.
    m_misspelling->setProtectChangeHandler(
        [this](int start, int end) { return MisspellingProtectChange(start, end); });
    // The selection stays visible while the box lacks focus.
    m_misspelling->setHideSelection(false);
    m_suggestions = new SuggestionJob(this);
    connect(m_suggestions, &SuggestionJob::ready, this, &TCheckWindow::suggestionsReady);

    // ButtonTimerTimer ends the 200 ms press shown for a shortcut key.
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
    // Double-clicking a suggestion acts as Change.
    connect(Variants, &QListWidget::itemDoubleClicked, this, &TCheckWindow::ChangeButtonClick);
    connect(Misspelling, &QTextEdit::textChanged, this, &TCheckWindow::MisspellingChange);
    Misspelling->installEventFilter(this);
    RichEdit1->installEventFilter(this);
    // Key preview: the window sees every key of its controls first.
    qApp->installEventFilter(this);

    // The client is placed at 206, 139 with size 534 x 248, and its width is kept between 409 and
    // 700. dockPanels runs at once because a hidden window's resize events wait until it is shown.
    setGeometry(DesignLeft, DesignTop, DesignWidth, DesignHeight);
    setMinimumWidth(DesignMinWidth);
    setMaximumWidth(DesignMaxWidth);
    dockPanels();
    Label2->setFocus();
    // The design fonts are taken before applyTextAppearance can change them, so the design sizes
    // keep the table's fonts: 12-pixel Arial gives 9 points.
    m_designPopFont = Misspelling->font();
    m_designListFont = Variants->font();
    m_designEditFont = RichEdit1->font();
}

TCheckWindow::~TCheckWindow()
{
    // The application-wide filter set in the constructor is removed first, so no later event
    // reaches a window being destroyed.
    qApp->removeEventFilter(this);
    // A suggestion job still running uses a speller of the run.
    m_suggestions->drop();
    // join waits for the job to end; only then are the retired checkers and the current one freed.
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
    // The platform helper makes the button; placeControl then anchors it like any other control.
    QToolButton *button = platform::speedButton(parent, name, place, hint);
    placeControl(button, place, anchors);
    return button;
}

controls::ControlTable TCheckWindow::controlTable()
{
    return Controls;
}

void TCheckWindow::placeControl(QWidget *widget, const QRect &place, unsigned anchors)
{
    // Rows without anchors, which are the panels, get a fixed place that dockPanels then moves.
    // Only anchored rows need a parent row, so the window itself, which has no row, is never
    // looked up.
    if (anchors == 0) {
        widget->setGeometry(place);
        return;
    }
    // The parent's design size comes from its own row: the buttons in Label2 reckon against 198 x
    // 172.
    const controls::ControlRow *parent =
        controls::findRow(Controls, widget->parentWidget()->objectName());
    Q_ASSERT(parent);
    m_anchors->add(widget, place, parent->place.size(), anchors);
}

QWidget *TCheckWindow::makeControl(const controls::ControlRow &row, QWidget *parent)
{
    const QFont captionFont = pixelFont(QStringLiteral("Times New Roman"), 9);
    const QFont arial12 = pixelFont(QStringLiteral("Arial"), 12);
    QWidget *widget = nullptr;
    switch (static_cast<Kind>(row.kind)) {
    // Speed buttons return at once, because speedButton has already set their hint and place.
    case SpeedButton:
        return speedButton(row.name, parent, row.place, controls::hintOf(row), row.anchors);
    case Panel:
        widget = new QFrame(parent);
        break;
    case GroupBox: {
        auto *box = new platform::GroupBox(parent);
        box->setFont(captionFont);
        // Of the group boxes only Label2 has a caption; InfoMsg shows none.
        if (row.caption)
            box->setTitle(controls::captionOf(row));
        widget = box;
        break;
    }
    case MisspellingBox: {
        auto *box = new platform::WholeLinesEdit(parent);
        box->setFont(arial12);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setFocusPolicy(Qt::ClickFocus); // not a tab stop
        box->setAcceptRichText(false);
        widget = box;
        break;
    }
    case SuggestionList:
        // 15 is the row height that the SuggestionList kind gives.
        widget = new platform::ListBox(15, parent);
        widget->setFont(arial12);
        break;
    case Image:
        widget = new QLabel(parent);
        static_cast<QLabel *>(widget)->setAlignment(Qt::AlignCenter);
        break;
    case Editor: {
        auto *editor = new QPlainTextEdit(parent);
        // The editor has no frame of its own: RichPanel's border surrounds it, and dockPanels fits
        // it to that panel's contents rectangle.
        editor->setFrameShape(QFrame::NoFrame);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor->setLineWrapMode(QPlainTextEdit::NoWrap);
        widget = editor;
        break;
    }
    }
    if (row.hint)
        platform::setHint(widget, controls::hintOf(row));
    placeControl(widget, row.place, row.anchors);
    return widget;
}

void TCheckWindow::dockPanels()
{
    // Panel1 keeps its current width and takes the full height; everything else follows from it.
    // At the design width of 534: TloPanel is 325 wide at x 209, PicPanel 7, RichPanel 318, and
    // RichEdit1 the 316 x 246 inside RichPanel's 1-pixel border.
    const int left = Panel1->width();
    Panel1->setGeometry(0, 0, left, height());
    TloPanel->setGeometry(left, 0, std::max(0, width() - left), height());
    PicPanel->setGeometry(0, 0, PicPanelWidth, TloPanel->height());
    RichPanel->setGeometry(PicPanelWidth, 0, std::max(0, TloPanel->width() - PicPanelWidth),
                           TloPanel->height());
    RichEdit1->setGeometry(RichPanel->contentsRect());
    // Anchors run after the panels have their sizes, since their children are placed against those
    // sizes; calling them here also covers the hidden form.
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
        // Each paint of Panel1 lets settleFramePlace act once the window manager's frame is known
        // after a show.
        if (watched == Panel1)
            settleFramePlace();
        // findingPainted is sent once per shown finding, at the first paint of Panel1 after it.
        if (m_paintPending && watched == Panel1) {
            m_paintPending = false;
            qCDebug(lcCheckWin, "finding painted");
            emit findingPainted();
        }
        break;
    case QEvent::Resize:
        // A size change of any of the three panels re-docks all of them.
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
        // Keys for other windows, or keys arriving while this window is hidden, are not previewed.
        if (!widget || widget->window() != this || !QWidget::isVisible())
            break;
        QWidget *focus = QApplication::focusWidget();
        // The application filter sees a key again as it travels up to parent widgets. Acting only
        // where it meets the focused control, or the window when none of its controls has focus,
        // runs the handlers once per key.
        if (widget != (focus && focus->window() == this ? focus : this))
            break;
        const auto *key = static_cast<QKeyEvent *>(event);
        FormKeyDown(key->key(), key->modifiers());
        // Ctrl+E is taken either as the text character 5 or, where the text is empty, as key E
        // with Control but without Alt or Meta. Either way FormKeyPress gets character 5.
        if (key->text() == QStringLiteral("\x05") ||
            (key->key() == Qt::Key_E && (key->modifiers() & Qt::ControlModifier) &&
             !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))))
            FormKeyPress(QChar(5));
        break;
    }
    default:
        break;
    }
    // The event always goes on to its receiver.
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
    // The line ends are recorded from the text as given, for editorText to put back.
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
    // Override cursors stack: each call with true needs one with false to bring back the previous
    // cursor.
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
    // The call is queued, so quit runs once control returns to the event loop, after the caller
    // has finished.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TCheckWindow::showSpellError(const QString &message)
{
    // As an unhandled exception of an event handler: the message in a box titled
    // with the application's name.
    platform::MessageBox::Request box;
    box.text = message;
    // An empty title property of the application falls back to the program's name.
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
    // Text and Base are the palette roles that edit and list controls paint their text and
    // background with.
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
    // Sizes of 0 or less from the settings leave that control's font as it is; the colours always
    // apply.
    setPointSize(Misspelling, Settings.PopFontSize);
    setPointSize(Variants, Settings.ListFontSize);
    setPointSize(RichEdit1, Settings.EditFontSize);
    setColors(Misspelling, Settings.PopTextColor, Settings.PopBackColor);
    setColors(Variants, Settings.ListTextColor, Settings.ListBackColor);
    setColors(RichEdit1, Settings.EditTextColor, Settings.EditBackColor);
}

} // namespace zorvik
