/*
 * Runs the dialog for the therapist's own material: a list of own words with thumbnails beside an
 * editor for one word (name, nine categories, riddle, patient, a picture frame with two previews,
 * and voices), plus export and import through a transfer file. The constructor builds the widgets,
 * fills the list and leaves the editor disabled. Choosing a row only shows that word through
 * FillForm, while Dodaj and Edytuj go through StartEditing, which sets m_editing, enables the
 * editor and locks the list's actions. SaveWord turns the form into a COwnWord plus SMedia for the
 * store, then StopEditing and FillList put the dialog back in reading mode. Every message goes
 * through Tell to the shared TFormMessage, and m_changed records that the store was written.
 */
#include "mainwindow/TFormMaterial.h"
#include "mainwindow/TFormVoice.h"

#include "app/DisplayMode.h"
#include "app/Universalfn.h"
#include "content/CWords.h"
#include "content/ContentSound.h"
#include "content/OwnPictureFile.h"
#include "content/OwnWordName.h"
#include "content/PhotoSizes.h"
#include "graphics/CDynamicPlace.h"
#include "mainwindow/CDialogFrame.h"
#include "mainwindow/CPictureFrameView.h"
#include "mainwindow/TFormMessage.h"
#include "patients/CPatient.h"
#include "platform/CDbConnection.h"
#include "platform/CDbQuery.h"

#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPicture>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Index t is bit t of COwnWord::Grupy, the bit that FillForm reads and SaveWord writes;
// BuildEditor makes one checkbox per caption in a 3×3 grid.
const char* const kCategoryCaptions[] = {
    "Dom i mieszkanie", "Zwierzęta", "Owoce i warzywa", "Transport", "Osoby",
    "Jedzenie",         "Ogród",     "Biuro",           "Inne"};

// The list's thumbnail and icon size. It is 4:3, the same shape as the picture frame, whose height
// is frameWidth*3/4.
constexpr QSize kThumbnail(96, 72);
// Shared by the export save dialog and the import open dialog, so both offer the same file type.
const QString kTransferFilter = QStringLiteral("Własne materiały (*.lqw)");

// The size is given in pixels, not points, so the text keeps its pixel size next to the program's
// pixel-based layouts.
QFont Arial(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A colour of the program's look, grey in the monochrome mode.
QColor Look(int r, int g, int b)
{
    // Packs the colour with red in the low byte, hands it to MonoColor to change, and unpacks it
    // in the same order; e.g. (222, 234, 246) packs to 0xF6EADE.
    uint32_t c = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
    MonoColor(c);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Returns the same pointer, so creating, naming and storing a widget fit in one expression.
template <class W> W* Named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Captions are UTF-8 literals such as "Usuń", and the parent takes ownership of the button.
QPushButton* Button(QWidget* parent, const char* name, const char* caption)
{
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

// The message window's four rows from a text whose paragraphs are separated
// by blank lines.
QStringList Rows(const QString& text)
{
    // Pads with empty rows so that Tell can index the first rows without checking; e.g. with four
    // rows, "A\n\nB" gives A, B, "", "". Paragraphs beyond the count are kept, and Tell joins them
    // into the last row.
    QStringList rows = text.split(QStringLiteral("\n\n"));
    while (rows.size() < TFormMessage::RowCount)
        rows << QString();
    return rows;
}

} // namespace

// The order matters. Build creates every widget, ApplyLook needs lbNazwaUwaga, and FillList needs
// lvSlowa. StopEditing comes last to clear the editor, disable it and set Dodaj/Importuj from
// whether the store is open. The store is held by reference, so it must outlive the dialog.
TFormMaterial::TFormMaterial(COwnMaterial& store, const CWords* words, QList<SPatientName> patients,
                             TFormMessage* message, QWidget* parent)
    : QDialog(parent), m_store(store), m_words(words), m_patients(std::move(patients)),
      m_message(message)
{
    setObjectName(QStringLiteral("TFormMaterial"));
    setWindowTitle(QStringLiteral("Własne materiały"));
    setModal(true);
    Build();
    ApplyLook();
    FillList();
    StopEditing();
}

TFormMaterial::~TFormMaterial()
{
    // A voice played here does not go on over the main window.
    StopContentSound();
}

// Returns an empty list when there is no connection or it is down; the combo then offers only
// "Wszyscy pacjenci". Names are ordered with Polish collation, so letters such as Ł and Ś sort
// among their base letters rather than by code point.
QList<TFormMaterial::SPatientName> TFormMaterial::ReadPatients(const CPatient& patient)
{
    QList<SPatientName> names;
    if (!patient.Connection() || !patient.Connection()->IsConnected())
        return names;
    CDbQuery query(patient.Connection());
    query.SetSQL(QStringLiteral("SELECT idPac, NazwiskoImie FROM Pacjenci"));
    query.Open();
    for (query.First(); !query.Eof(); query.Next())
        names.append(
            {query.FieldByName("idPac").AsInteger(), query.FieldByName("NazwiskoImie").AsString()});
    QCollator polish(QLocale(QLocale::Polish));
    std::sort(names.begin(), names.end(), [&](const SPatientName& a, const SPatientName& b) {
        return polish.compare(a.Name, b.Name) < 0;
    });
    return names;
}

// ---- building

void TFormMaterial::Build()
{
    // Capped at 1000×720, and smaller on a smaller design; an 800×600 design gets 800×600.
    const QSize size(std::min(DesignWidth, 1000), std::min(DesignHeight, 720));
    resize(size);
    auto* title = Named(new QLabel(QStringLiteral("Własne materiały"), this), "lbTitle");
    title->setFont(Arial(DesignWidth <= 800 ? 26 : 35, true));

    lvSlowa = Named(new QListWidget(this), "lvSlowa");
    lvSlowa->setIconSize(kThumbnail);
    lvSlowa->setFont(Arial(16, true));
    lvSlowa->setMinimumWidth(DesignWidth <= 800 ? 230 : 300);
    // Only when nothing is being edited, so a double click never throws away a word being worked
    // on.
    connect(lvSlowa, &QListWidget::itemDoubleClicked, this, [this] {
        if (!m_editing)
            EditSelected();
    });
    // Recomputed on every row change. While editing, Edytuj and Usuń stay off, as StartEditing
    // left them.
    connect(lvSlowa, &QListWidget::currentRowChanged, this, [this] {
        btEdytuj->setEnabled(!m_editing && SelectedId() > 0);
        btUsun->setEnabled(!m_editing && SelectedId() > 0);
        // The chosen word is shown at once, for reading; "Edytuj" opens it.
        if (!m_editing)
            ShowSelected();
    });
    btDodaj = Button(this, "btDodaj", "Dodaj");
    btEdytuj = Button(this, "btEdytuj", "Edytuj");
    btUsun = Button(this, "btUsun", "Usuń");
    btZamknij = Button(this, "btZamknij", "Zamknij");
    btEksportuj = Button(this, "btEksportuj", "Eksportuj…");
    btImportuj = Button(this, "btImportuj", "Importuj…");
    // An empty path means the file dialog was cancelled, so nothing is exported.
    connect(btEksportuj, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Eksport własnych materiałów"),
                                         QStringLiteral("wlasne-materialy.lqw"), kTransferFilter);
        if (!path.isEmpty())
            ExportTo(path);
    });
    // An empty path means the file dialog was cancelled, so nothing is imported.
    connect(btImportuj, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Import własnych materiałów"), QString(), kTransferFilter);
        if (!path.isEmpty())
            ImportFrom(path);
    });
    connect(btDodaj, &QPushButton::clicked, this, [this] { AddWord(); });
    connect(btEdytuj, &QPushButton::clicked, this, [this] { EditSelected(); });
    connect(btUsun, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(btZamknij, &QPushButton::clicked, this, [this] { accept(); });

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {btDodaj, btEdytuj, btUsun})
        listButtons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addWidget(lvSlowa, 1);
    left->addLayout(listButtons);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addWidget(BuildEditor(), 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btEksportuj);
    bottom->addWidget(btImportuj);
    bottom->addStretch(1);
    bottom->addWidget(btZamknij);

    // The frame is parented to the dialog. The layout's margins add its ContentMargins, so the
    // content stays inside it, plus 10 px at the sides and 6 px below.
    new CDialogFrame(this);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(CDialogFrame::ContentMargins() + QMargins(10, 0, 10, 6));
    all->addWidget(title);
    all->addLayout(columns, 1);
    all->addLayout(bottom);
    // This runs after BuildEditor, so the editor's buttons are included too. With autoDefault off,
    // pressing Enter in a line edit does not press whichever button last had focus, such as Zapisz
    // or Usuń.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setFont(Arial(15, true));
        b->setAutoDefault(false);
    }
}

QWidget* TFormMaterial::BuildEditor()
{
    gbSlowo = Named(new QGroupBox(QStringLiteral("Słowo"), this), "gbSlowo");
    gbSlowo->setFont(Arial(15, true));
    auto* grid = new QGridLayout(gbSlowo);
    int row = 0;

    edNazwa = Named(new QLineEdit(gbSlowo), "edNazwa");
    edNazwa->setFont(Arial(20, true));
    edNazwa->setMaxLength(OwnWordName::MaxLength); // as many as the name may have
    // Uses textEdited, which fires only on the user's typing. CheckName's own setText therefore
    // does not call it again.
    connect(edNazwa, &QLineEdit::textEdited, this, [this] { CheckName(); });
    grid->addWidget(new QLabel(QStringLiteral("Nazwa:"), gbSlowo), row, 0);
    grid->addWidget(edNazwa, row++, 1, 1, 2);
    lbNazwaUwaga = Named(new QLabel(gbSlowo), "lbNazwaUwaga");
    lbNazwaUwaga->setWordWrap(true);
    lbNazwaUwaga->setFont(Arial(13, true));
    // Room for two lines of a reason kept always: a reason appearing does
    // not push the rows below it, nor squeeze the picture's hint.
    lbNazwaUwaga->setMinimumHeight(2 * lbNazwaUwaga->fontMetrics().lineSpacing());
    lbNazwaUwaga->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btEdytujIstniejace = Button(gbSlowo, "btEdytujIstniejace", "Edytuj to słowo");
    // m_sameOwnId is set by CheckName when the typed name belongs to another own word; this button
    // switches the editor to that word.
    connect(btEdytujIstniejace, &QPushButton::clicked, this, [this] { EditWord(m_sameOwnId); });
    grid->addWidget(lbNazwaUwaga, row, 1);
    grid->addWidget(btEdytujIstniejace, row++, 2);

    auto* categories = new QGridLayout;
    // Checkbox t stands for bit t and sits at row t/3, column t%3; e.g. t = 7 goes to row 2,
    // column 1.
    for (int t = 0; t < 9; ++t) {
        cbKat[t] = new QCheckBox(QString::fromUtf8(kCategoryCaptions[t]), gbSlowo);
        cbKat[t]->setObjectName(QStringLiteral("cbKat%1").arg(t));
        cbKat[t]->setFont(Arial(13, true));
        categories->addWidget(cbKat[t], t / 3, t % 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("Kategorie:"), gbSlowo), row, 0, Qt::AlignTop);
    grid->addLayout(categories, row++, 1, 1, 2);

    edZagadka = Named(new QLineEdit(gbSlowo), "edZagadka");
    edZagadka->setFont(Arial(14, false));
    edZagadka->setPlaceholderText(QStringLiteral("do zadań opisowych; może zostać pusta"));
    edZagadka->setMaxLength(COwnWord::MaxRiddleLength);
    // The riddle's part of the voice line appears once the riddle has text, so each edit refreshes
    // it.
    connect(edZagadka, &QLineEdit::textEdited, this, [this] { ShowVoice(); });
    grid->addWidget(new QLabel(QStringLiteral("Zagadka:"), gbSlowo), row, 0);
    grid->addWidget(edZagadka, row++, 1, 1, 2);

    cbPacjent = Named(new QComboBox(gbSlowo), "cbPacjent");
    cbPacjent->setFont(Arial(14, false));
    // The first item carries COwnWord::Everyone and the patients follow in ReadPatients' order.
    // RemoveMissingPatient relies on this layout, taking anything past m_patients.size()+1 items
    // as an extra.
    cbPacjent->addItem(QStringLiteral("Wszyscy pacjenci"), COwnWord::Everyone);
    for (const SPatientName& p : m_patients)
        cbPacjent->addItem(p.Name, p.Id);
    grid->addWidget(new QLabel(QStringLiteral("Dla kogo:"), gbSlowo), row, 0);
    grid->addWidget(cbPacjent, row++, 1, 1, 2);

    // The photo frame, and the picture as the two layouts will show it.
    pbKadr = Named(new CPictureFrameView(gbSlowo), "pbKadr");
    // The frame keeps 4:3: 320×240, or 240×180 on designs 800 wide or less.
    const int frameWidth = DesignWidth <= 800 ? 240 : 320;
    pbKadr->setFixedSize(frameWidth, frameWidth * 3 / 4);
    // Any move or zoom in the frame counts as a change, so SaveWord renders new images from it.
    pbKadr->OnChanged = [this] {
        m_pictureChanged = true;
        ShowPreviews();
    };
    btObrazek = Button(gbSlowo, "btObrazek", "Wybierz obrazek…");
    btPowieksz = Button(gbSlowo, "btPowieksz", "+");
    btPomniejsz = Button(gbSlowo, "btPomniejsz", "−");
    connect(btObrazek, &QPushButton::clicked, this, [this] { ChoosePicture(); });
    // The factors 1.25 and 0.8 are inverses, so "+" then "−" returns to the same zoom.
    connect(btPowieksz, &QPushButton::clicked, this, [this] { pbKadr->ZoomBy(1.25); });
    connect(btPomniejsz, &QPushButton::clicked, this, [this] { pbKadr->ZoomBy(0.8); });
    lbPodgladDuzy = Named(new QLabel(gbSlowo), "lbPodgladDuzy");
    lbPodgladMaly = Named(new QLabel(gbSlowo), "lbPodgladMaly");
    auto* previews = new QVBoxLayout;
    previews->addWidget(btObrazek);
    auto* zoom = new QHBoxLayout;
    zoom->addWidget(btPomniejsz);
    zoom->addWidget(btPowieksz);
    previews->addLayout(zoom);
    // Each preview under the layouts it is for.
    for (const auto& [preview, caption] : {std::pair{lbPodgladDuzy, "Ekran 1280×960 i 800×600:"},
                                           {lbPodgladMaly, "Ekran 1024×768:"}}) {
        auto* label = new QLabel(QString::fromUtf8(caption), gbSlowo);
        label->setFont(Arial(12, false));
        previews->addWidget(label);
        previews->addWidget(preview);
    }
    previews->addStretch(1);
    // The hint goes under the frame it is about: beside it, the two previews
    // have the height they need.
    auto* hint = new QLabel(QStringLiteral("Przesuń obrazek myszą, kółkiem powiększ."), gbSlowo);
    hint->setWordWrap(true);
    hint->setFont(Arial(12, false));
    hint->setMinimumHeight(2 * hint->fontMetrics().lineSpacing());
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* frame = new QVBoxLayout;
    frame->addWidget(pbKadr);
    frame->addWidget(hint);
    frame->addStretch(1);
    auto* picture = new QHBoxLayout;
    picture->addLayout(frame);
    picture->addLayout(previews, 1);
    grid->addWidget(new QLabel(QStringLiteral("Obrazek:"), gbSlowo), row, 0, Qt::AlignTop);
    grid->addLayout(picture, row++, 1, 1, 2);

    lbGlos = Named(new QLabel(gbSlowo), "lbGlos");
    lbGlos->setWordWrap(true);
    lbGlos->setFont(Arial(13, false));
    btNagrajGlos = Button(gbSlowo, "btNagrajGlos", "Nagraj głos…");
    btNagrajZagadke = Button(gbSlowo, "btNagrajZagadke", "Nagraj zagadkę…");
    connect(btNagrajGlos, &QPushButton::clicked, this, [this] { RecordVoice(false); });
    connect(btNagrajZagadke, &QPushButton::clicked, this, [this] { RecordVoice(true); });
    btOdsluchajGlos = Button(gbSlowo, "btOdsluchajGlos", "Odsłuchaj");
    btOdsluchajZagadke = Button(gbSlowo, "btOdsluchajZagadke", "Odsłuchaj zagadkę");
    connect(btOdsluchajGlos, &QPushButton::clicked, this, [this] { PlayVoice(false); });
    connect(btOdsluchajZagadke, &QPushButton::clicked, this, [this] { PlayVoice(true); });
    auto* voice = new QHBoxLayout;
    voice->addWidget(btNagrajGlos);
    voice->addWidget(btOdsluchajGlos);
    voice->addWidget(btNagrajZagadke);
    voice->addWidget(btOdsluchajZagadke);
    voice->addStretch(1);
    grid->addWidget(new QLabel(QStringLiteral("Głos:"), gbSlowo), row, 0);
    grid->addLayout(voice, row++, 1, 1, 2);
    grid->addWidget(lbGlos, row++, 1, 1, 2);

    btZapisz = Button(gbSlowo, "btZapisz", "Zapisz");
    btAnuluj = Button(gbSlowo, "btAnuluj", "Anuluj");
    connect(btZapisz, &QPushButton::clicked, this, [this] { SaveWord(); });
    connect(btAnuluj, &QPushButton::clicked, this, [this] { CancelWord(); });
    auto* save = new QHBoxLayout;
    save->addStretch(1);
    save->addWidget(btZapisz);
    save->addWidget(btAnuluj);
    // The stretch row takes the spare height, and ++row puts Zapisz/Anuluj in the row after it,
    // across all three columns.
    grid->setRowStretch(row, 1);
    grid->addLayout(save, ++row, 0, 1, 3);
    return gbSlowo;
}

// The program's colours and font, grey in the monochrome mode.
void TFormMaterial::ApplyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Look(222, 234, 246));
    p.setColor(QPalette::Base, Look(204, 228, 248));
    p.setColor(QPalette::Button, Look(132, 192, 240));
    p.setColor(QPalette::Highlight, Look(48, 140, 198));
    p.setColor(QPalette::WindowText, Look(0, 0, 128));
    p.setColor(QPalette::ButtonText, Look(0, 0, 128));
    // A form that cannot be typed into looks so: grey letters, flat fields.
    p.setColor(QPalette::Disabled, QPalette::WindowText, Look(128, 128, 144));
    p.setColor(QPalette::Disabled, QPalette::Text, Look(96, 96, 112));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, Look(128, 128, 144));
    p.setColor(QPalette::Disabled, QPalette::Base, Look(222, 234, 246));
    p.setColor(QPalette::Disabled, QPalette::Button, Look(200, 214, 228));
    setPalette(p);
    setAutoFillBackground(true);
    // The name warning has its own dark red on top of the dialog's palette.
    QPalette warning = lbNazwaUwaga->palette();
    warning.setColor(QPalette::WindowText, Look(176, 0, 0));
    lbNazwaUwaga->setPalette(warning);
}

// ---- the list

int TFormMaterial::SelectedId() const
{
    // 0 means no row is chosen; callers treat only ids above 0 as words.
    const QListWidgetItem* item = lvSlowa->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TFormMaterial::FillList()
{
    // The chosen id is kept across the rebuild and chosen again by SelectInList. If that word is
    // gone, no row matches.
    const int keep = SelectedId();
    lvSlowa->clear();
    for (const COwnWord& word : m_store.Words()) {
        QImage thumbnail;
        // A word without a loadable thumbnail gets a white one, so every row keeps the same icon
        // size.
        if (!m_store.LoadThumbnail(word.Id, kThumbnail, &thumbnail)) {
            thumbnail = QImage(kThumbnail, QImage::Format_RGB888);
            thumbnail.fill(Qt::white);
        }
        // MonoBitmap is given Format_BGR888, the same format ShowPreviews gives it.
        thumbnail.convertTo(QImage::Format_BGR888);
        MonoBitmap(&thumbnail);
        QString caption = word.Nazwa;
        // Words limited to one patient show that patient's name (or "Pacjent usunięty") on a
        // second line.
        if (word.Pacjent != COwnWord::Everyone)
            caption += QStringLiteral("\n") + PatientCaption(word.Pacjent);
        // The chosen word's picture as it is: the style would tint it with
        // the desktop's selection colour, which is not the program's look.
        const QPixmap picture =
            QPixmap::fromImage(thumbnail.scaled(kThumbnail, Qt::KeepAspectRatio));
        QIcon icon(picture);
        // Adding the same pixmap for the Selected mode keeps the chosen row's picture untinted.
        icon.addPixmap(picture, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, caption, lvSlowa);
        // The word's id rides on the item; SelectedId and SelectInList read it back.
        item->setData(Qt::UserRole, word.Id);
    }
    SelectInList(keep);
}

void TFormMaterial::SelectInList(int id)
{
    for (int i = 0; i < lvSlowa->count(); ++i)
        if (lvSlowa->item(i)->data(Qt::UserRole).toInt() == id)
            lvSlowa->setCurrentRow(i);
}

QString TFormMaterial::PatientCaption(int patient) const
{
    for (const SPatientName& p : m_patients)
        if (p.Id == patient)
            return p.Name;
    // An id that is neither a listed patient nor Everyone is a patient no longer in the list.
    return patient == COwnWord::Everyone ? QStringLiteral("Wszyscy pacjenci")
                                         : QStringLiteral("Pacjent usunięty");
}

void TFormMaterial::RemoveMissingPatient()
{
    // "Wszyscy pacjenci", then the patients: anything after them is the
    // missing patient of the word edited last.
    while (cbPacjent->count() > int(m_patients.size()) + 1)
        cbPacjent->removeItem(cbPacjent->count() - 1);
}

// ---- editing

void TFormMaterial::AddWord()
{
    StartEditing(COwnWord());
}

void TFormMaterial::EditSelected()
{
    if (SelectedId() > 0)
        EditWord(SelectedId());
}

void TFormMaterial::EditWord(int id)
{
    // An id not in the store changes nothing.
    if (const COwnWord* word = m_store.Find(id)) {
        SelectInList(id);
        StartEditing(*word);
    }
}

void TFormMaterial::ShowSelected()
{
    // With no row chosen, the editor keeps whatever it showed.
    const COwnWord* word = m_store.Find(SelectedId());
    if (!word)
        return;
    FillForm(*word);
    // In reading mode no name warning or "Edytuj to słowo" button is shown.
    lbNazwaUwaga->clear();
    btEdytujIstniejace->hide();
    ShowPreviews();
    ShowVoice();
}

void TFormMaterial::FillForm(const COwnWord& word)
{
    m_word = word;
    // Voices recorded for the previous word are dropped. m_pictureChanged is cleared, so the
    // stored picture counts as unchanged until it is moved or replaced.
    m_media = {};
    m_pictureChanged = false;
    edNazwa->setText(word.Nazwa);
    for (int t = 0; t < 9; ++t)
        cbKat[t]->setChecked(word.Grupy & (1 << t));
    edZagadka->setText(word.Opis);
    // A word whose patient is gone stays theirs until the therapist gives it
    // to someone: it is never widened by being edited.
    RemoveMissingPatient();
    // The missing patient's item goes at the end, so the next line's findData finds it.
    if (cbPacjent->findData(word.Pacjent) < 0)
        cbPacjent->addItem(PatientCaption(word.Pacjent), word.Pacjent);
    cbPacjent->setCurrentIndex(cbPacjent->findData(word.Pacjent));
    QImage picture;
    pbKadr->SetFrame(m_store.LoadPicture(word.Id, true, &picture) ? CPictureFrame(picture)
                                                                  : CPictureFrame());
}

void TFormMaterial::StartEditing(const COwnWord& word)
{
    // Set before FillForm and CheckName so that the list's handlers already see editing in
    // progress.
    m_editing = true;
    FillForm(word);
    gbSlowo->setEnabled(true);
    // The list stays readable, but another word is taken only after this one.
    for (QPushButton* b : {btDodaj, btEdytuj, btUsun, btImportuj})
        b->setEnabled(false);
    // Sets the warning, "Edytuj to słowo" and Zapisz's state for the loaded name; for a new word
    // that is the empty name.
    CheckName();
    ShowPreviews();
    ShowVoice();
    edNazwa->setFocus();
}

void TFormMaterial::StopEditing()
{
    // Stops any voice played for the word being left.
    StopContentSound();
    m_editing = false;
    m_word = COwnWord();
    m_media = {};
    edNazwa->clear();
    edZagadka->clear();
    for (QCheckBox* box : cbKat)
        box->setChecked(false);
    RemoveMissingPatient();
    cbPacjent->setCurrentIndex(0);
    pbKadr->SetFrame(CPictureFrame());
    lbNazwaUwaga->clear();
    btEdytujIstniejace->hide();
    gbSlowo->setEnabled(false);
    // Adding and importing need an open store; editing and deleting need a chosen row.
    btDodaj->setEnabled(m_store.IsOpen());
    btImportuj->setEnabled(m_store.IsOpen());
    btEdytuj->setEnabled(SelectedId() > 0);
    btUsun->setEnabled(SelectedId() > 0);
    ShowPreviews();
    lbGlos->clear();
}

void TFormMaterial::CancelWord()
{
    StopEditing();
    ShowSelected(); // the word chosen in the list, as it is stored
}

QString TFormMaterial::NameProblem() const
{
    // Checks in order: the name's own rules, then a clash with the program's material, then a
    // clash with another own word. A word keeping its own name is not a clash, because its id
    // equals m_word.Id.
    const QString name = OwnWordName::Normalize(edNazwa->text());
    QString problem = OwnWordName::Problem(name);
    if (!problem.isEmpty())
        return problem;
    if (m_words)
        for (const CRecWord& word : m_words->Words())
            if (word.Nazwa == name)
                return QStringLiteral("Słowo %1 jest już w materiale programu.").arg(name);
    const COwnWord* same = m_store.FindName(name);
    if (same && same->Id != m_word.Id)
        return QStringLiteral("Słowo %1 jest już wśród własnych materiałów.").arg(name);
    return {};
}

// The name in capitals as it is typed, with the reason it cannot be saved.
void TFormMaterial::CheckName()
{
    // Raised as it is typed; blanks are kept so that the reason shows.
    const int cursor = edNazwa->cursorPosition();
    const QString upper = UpperPL(edNazwa->text());
    if (edNazwa->text() != upper) {
        edNazwa->setText(upper);
        edNazwa->setCursorPosition(cursor);
    }
    const QString problem = NameProblem();
    // An empty name is not yet a mistake.
    lbNazwaUwaga->setText(upper.trimmed().isEmpty() ? QString() : problem);
    // The clash is found from the same normalized name, so the button points at the word that
    // NameProblem would report.
    const COwnWord* same = m_store.FindName(OwnWordName::Normalize(upper));
    m_sameOwnId = same && same->Id != m_word.Id ? same->Id : 0;
    btEdytujIstniejace->setVisible(m_sameOwnId != 0);
    // Zapisz stays off even for an empty name if OwnWordName::Problem rejects it; only the warning
    // text is held back.
    btZapisz->setEnabled(problem.isEmpty());
}

void TFormMaterial::ShowPreviews()
{
    // Each preview is the photo size times 0.26, or 0.2 on designs 800 wide or less.
    const double scale = DesignWidth <= 800 ? 0.2 : 0.26;
    const struct
    {
        QLabel* label;
        QSize size;
    } previews[] = {{lbPodgladDuzy, PhotoSize1280}, {lbPodgladMaly, PhotoSize1024}};
    for (const auto& p : previews) {
        const QSize shown(int(p.size.width() * scale), int(p.size.height() * scale));
        p.label->setFixedSize(shown);
        if (pbKadr->Frame().IsEmpty()) {
            p.label->clear();
            continue;
        }
        // Rendered at the full size to be saved, then scaled down, so the preview shows the crop
        // exactly as it will be stored.
        QImage image = pbKadr->Frame().Render(p.size).convertToFormat(QImage::Format_BGR888);
        MonoBitmap(&image);
        // As a drawing, which a label shows as it is: a pixmap it would grey
        // while the form is disabled, and the word shown for reading would
        // seem to have no picture.
        QPicture drawing;
        QPainter painter(&drawing);
        painter.drawImage(0, 0,
                          image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.end();
        p.label->setPicture(drawing);
    }
}

void TFormMaterial::ShowVoice()
{
    // What each voice is: a recording, the synthesizer's (espeak-ng), or
    // none yet (the synthesizer speaks it when the word is saved).
    const auto state = [](const QByteArray& taken, const QString& stored, const char* what) {
        QString text;
        if (!taken.isEmpty())
            text = QStringLiteral("nowe nagranie");
        else if (stored.isEmpty())
            text = QStringLiteral("powie ją syntezator mowy (espeak-ng)");
        else if (COwnMaterial::IsSynthetic(stored))
            text = QStringLiteral("syntezator mowy (espeak-ng)");
        else
            text = QStringLiteral("nagranie");
        return QString::fromUtf8(what) + QStringLiteral(": ") + text;
    };
    QString text = state(m_media.Voice, m_word.Glos, "nazwa");
    // The riddle part is shown once there is riddle text, a stored riddle voice or a new riddle
    // recording.
    if (!edZagadka->text().trimmed().isEmpty() || !m_word.GlosOpisu.isEmpty() ||
        !m_media.RiddleVoice.isEmpty())
        text += QStringLiteral("; ") + state(m_media.RiddleVoice, m_word.GlosOpisu, "zagadka");
    lbGlos->setText(text + QStringLiteral("."));
    // "Odsłuchaj" needs either a new recording or a stored voice file.
    btOdsluchajGlos->setEnabled(!m_media.Voice.isEmpty() || !StoredVoicePath(false).isEmpty());
    btOdsluchajZagadke->setEnabled(!m_media.RiddleVoice.isEmpty() ||
                                   !StoredVoicePath(true).isEmpty());
}

QString TFormMaterial::StoredVoicePath(bool riddle) const
{
    return riddle ? m_store.RiddleVoicePath(m_word) : m_store.VoicePath(m_word);
}

void TFormMaterial::PlayVoice(bool riddle)
{
    // A new recording wins over the stored one, so the therapist hears what Zapisz would keep.
    const QByteArray& taken = riddle ? m_media.RiddleVoice : m_media.Voice;
    if (!taken.isEmpty())
        PlayWave(taken, true);
    else if (!StoredVoicePath(riddle).isEmpty())
        PlayWv(StoredVoicePath(riddle), true);
}

void TFormMaterial::SetVoice(const QByteArray& wave)
{
    m_media.Voice = wave;
    ShowVoice();
}

void TFormMaterial::SetRiddleVoice(const QByteArray& wave)
{
    m_media.RiddleVoice = wave;
    ShowVoice();
}

// The wiring point of the voice dialog: a voice for the name or the riddle.
void TFormMaterial::RecordVoice(bool riddle)
{
    // The riddle is passed as typed; the name is passed normalized, as it will be saved.
    const QString text = riddle ? edZagadka->text() : OwnWordName::Normalize(edNazwa->text());
    QByteArray wave;
    // When VoiceSource is set, it replaces the voice dialog completely.
    if (VoiceSource) {
        wave = VoiceSource(text);
    } else {
        // Recorded from the microphone or taken from a sound file.
        wave = TFormVoice::Take(this, m_message, text).value_or(QByteArray());
    }
    // An empty result (cancelled, or nothing taken) keeps the previous voice.
    if (wave.isEmpty())
        return;
    riddle ? SetRiddleVoice(wave) : SetVoice(wave);
}

void TFormMaterial::ChoosePicture()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Obrazek"), QString(),
                                                      OwnPictureFile::FileFilter());
    if (!path.isEmpty())
        LoadPictureFile(path);
}

bool TFormMaterial::LoadPictureFile(const QString& path)
{
    QImage picture;
    QString error;
    // Enough detail to zoom in twice on the large size.
    if (!OwnPictureFile::Load(path, PhotoSize1280 * 2, &picture, &error)) {
        Tell(TFormMessage::KindWarning, error);
        return false;
    }
    // A new picture counts as a change even before it is moved, so Zapisz renders it.
    pbKadr->SetFrame(CPictureFrame(std::move(picture)));
    m_pictureChanged = true;
    ShowPreviews();
    return true;
}

bool TFormMaterial::SaveWord()
{
    // Does nothing outside editing, even when called directly rather than from the disabled
    // button.
    if (!m_editing)
        return false;
    // Checked again at save time against the current store and program material.
    const QString problem = NameProblem();
    if (!problem.isEmpty()) {
        Tell(TFormMessage::KindWarning, problem);
        return false;
    }
    COwnWord word = m_word;
    word.Nazwa = OwnWordName::Normalize(edNazwa->text());
    // Rebuilt from the boxes; e.g. boxes 1 and 8 give 2 | 256 = 258.
    word.Grupy = 0;
    for (int t = 0; t < 9; ++t)
        if (cbKat[t]->isChecked())
            word.Grupy |= 1 << t;
    // Collapses runs of white space and trims the ends of the riddle.
    word.Opis = edZagadka->text().simplified();
    word.Pacjent = cbPacjent->currentData().toInt();
    COwnMaterial::SMedia media = m_media;
    // Images are rendered at both sizes only for a changed, non-empty frame; otherwise media
    // carries none, and Save decides what that means.
    if (m_pictureChanged && !pbKadr->Frame().IsEmpty()) {
        media.Large = pbKadr->Frame().Render(PhotoSize1280);
        media.Small = pbKadr->Frame().Render(PhotoSize1024);
    }
    // On failure the editor stays open with the typed data, and the store's error is shown.
    if (!m_store.Save(word, media)) {
        Tell(TFormMessage::KindError, m_store.LastError());
        return false;
    }
    m_changed = true;
    // StopEditing comes before FillList, and the saved word is chosen by its id afterwards.
    StopEditing();
    FillList();
    SelectInList(word.Id);
    return true;
}

void TFormMaterial::DeleteSelected()
{
    const COwnWord* word = m_store.Find(SelectedId());
    if (!word)
        return;
    const QString name = word->Nazwa;
    // Without a message window there is no way to ask, so nothing is deleted.
    if (!m_message || !m_message->Ask(QStringLiteral("Czy usunąć słowo %1?").arg(name),
                                      QStringLiteral("Usunięte zostaną też jego obrazek i głos."),
                                      QStringLiteral("Wyniki dawnych terapii zostaną.")))
        return;
    if (!m_store.Remove(word->Id)) {
        Tell(TFormMessage::KindError, m_store.LastError());
        return;
    }
    m_changed = true;
    // FillList runs first, so StopEditing sets Edytuj/Usuń from the refreshed list.
    FillList();
    StopEditing();
}

void TFormMaterial::Tell(int kind, const QString& text)
{
    if (!m_message)
        return;
    const QStringList rows = Rows(text);
    // The first three paragraphs get their own rows; any beyond them are joined with spaces into
    // the fourth.
    m_message->Inform(kind, rows[0], rows[1], rows[2], rows.mid(3).join(QStringLiteral(" ")));
}

// ---- moving the material

bool TFormMaterial::ExportTo(const QString& path)
{
    QString error;
    QStringList leftOut;
    if (!OwnMaterialTransfer::Export(m_store, m_patients, path, &error, &leftOut)) {
        Tell(TFormMessage::KindError, error);
        return false;
    }
    // Counts the words written; e.g. 12 own words with 2 left out gives "Zapisano 10".
    QString text = QStringLiteral("Zapisano %1 własnych słów do pliku.")
                       .arg(m_store.Words().size() - size_t(leftOut.size()));
    if (!leftOut.isEmpty())
        text += QStringLiteral("\n\nPominięto słowa usuniętego pacjenta: %1.")
                    .arg(leftOut.join(QStringLiteral(", ")));
    // Leaving out any word turns the report into a warning.
    Tell(leftOut.isEmpty() ? TFormMessage::KindInformation : TFormMessage::KindWarning, text);
    return true;
}

bool TFormMaterial::ImportFrom(const QString& path)
{
    OwnMaterialTransfer::SReport report;
    QString error;
    if (!OwnMaterialTransfer::Import(m_store, m_words, m_patients, path, &report, &error)) {
        Tell(TFormMessage::KindError, error);
        return false;
    }
    // Only added words count as a change; words found present or refused leave m_changed as it
    // was.
    if (!report.Added.isEmpty())
        m_changed = true;
    FillList();
    // E.g. "Dodane (2): KOT, PIES", or "Odrzucone (0): —" when the list is empty.
    auto line = [](const char* what, const QStringList& names) {
        return QStringLiteral("%1 (%2): %3")
            .arg(QString::fromUtf8(what))
            .arg(names.size())
            .arg(names.isEmpty() ? QStringLiteral("—") : names.join(QStringLiteral(", ")));
    };
    QString text = line("Dodane", report.Added) + QStringLiteral("\n\n") +
                   line("Już były", report.Present) + QStringLiteral("\n\n") +
                   line("Odrzucone", report.Refused);
    const int voices =
        int(report.VoicesAdded.size() + report.VoicesPresent.size() + report.VoicesRefused.size());
    // The recordings line appears only when the report mentions any recording.
    if (voices > 0)
        text += QStringLiteral("\n\nWłasne nagrania: dodane %1, już były %2, odrzucone %3.")
                    .arg(report.VoicesAdded.size())
                    .arg(report.VoicesPresent.size())
                    .arg(report.VoicesRefused.size());
    // Any refused word or recording makes the report a warning.
    const bool refused = !report.Refused.isEmpty() || !report.VoicesRefused.isEmpty();
    Tell(refused ? TFormMessage::KindWarning : TFormMessage::KindInformation, text);
    return true;
}
