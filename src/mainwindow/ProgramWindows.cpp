/*
 * Builds the program's windows through the startup sequence and wires each one to the main window,
 * then shows the own-material window when asked. Every factory records its window in the shared
 * ProgramWindows and hands it to the windows that call it. The later factories read Main and
 * Therapy through the same pointer, so they rely on the earlier factories having run first.
 * ShowOwnMaterial opens or refreshes the therapy window's own material, runs the material dialog,
 * and reloads the words when anything may have changed.
 */
#include "mainwindow/ProgramWindows.h"

#include "app/Startup.h"
#include "content/ContentSound.h"
#include "graphics/CBitmapsContainer.h"
#include "mainwindow/CPatientsPage.h"
#include "mainwindow/CSettingsPages.h"
#include "mainwindow/TFormInfo.h"
#include "mainwindow/TFormMain.h"
#include "mainwindow/TFormMaterial.h"
#include "mainwindow/TFormMessage.h"
#include "mainwindow/TFormPomoc.h"
#include "patients/CPatient.h"
#include "platform/CDbConnection.h"
#include "statistics/TFormStat.h"
#include "therapy/TFormTherapy.h"

void AddProgramWindows(Startup& startup, ProgramWindows& windows)
{
    // The factories and callbacks capture this pointer rather than the reference, so the
    // ProgramWindows object must outlive all of them.
    ProgramWindows* w = &windows;
    startup.AddShutdownStep(ReleaseContentSound);
    startup.AddWindow([w] {
        auto form = std::make_unique<TFormMain>();
        w->Main = form.get();
        return form;
    });
    startup.AddWindow([w] {
        // On a clinic store the own material is the clinic's, as the patients are.
        CDbConnection* store = w->Main->Patient().Connection();
        auto form =
            std::make_unique<TFormTherapy>(nullptr, store && store->IsClinic() ? store : nullptr);
        w->Therapy = form.get();
        w->Main->SettingsPages()->SetWords(&w->Therapy->Words());
        w->Main->SetTherapyRunner([w](CPatient& patient, CStatistics& statistics) {
            w->Therapy->Start(patient, statistics);
        });
        return form;
    });
    startup.AddWindow([w] {
        auto form = std::make_unique<TFormInfo>();
        w->Main->SetInfoForm(form.get());
        return form;
    });
    startup.AddWindow([w] {
        auto form = std::make_unique<TFormPomoc>();
        w->Main->SetPomocForm(form.get());
        return form;
    });
    startup.AddWindow([w] {
        // WindowsContainer and ButtonsContainer are filled while the main window is constructed,
        // so this factory must come after the main window's factory.
        auto form = std::make_unique<TFormStat>(WindowsContainer, ButtonsContainer);
        w->Main->SetStatForm(form.get());
        w->Therapy->ResultWindow = form.get();
        w->Stat = form.get();
        return form;
    });
    startup.AddWindow([w] {
        auto form = std::make_unique<TFormMessage>();
        w->Main->SetMessageForm(form.get());
        w->Message = form.get();
        CPatientsPage* patients = w->Main->PatientsPage();
        // The patients page asks for the material window through this callback; it reaches the
        // therapy window only through w, once all factories have run.
        patients->OnOwnMaterial = [w] { ShowOwnMaterial(*w); };
        patients->SetOwnMaterial(&w->Therapy->OwnMaterial());
        patients->OnOwnMaterialChanged = [w] {
            w->Therapy->ReloadOwnWords();
            w->Main->ShowActivePatient();
        };
        return form;
    });
}

void ShowOwnMaterial(ProgramWindows& windows)
{
    COwnMaterial& own = windows.Therapy->OwnMaterial();
    // On a clinic store the window shows what every workstation stored.
    if (!(own.IsOpen() ? own.Refresh() : own.Open())) {
        // The error's first blank line splits it into a heading and a detail. With no blank line,
        // value(1) gives an empty second row, and any parts after the second are dropped.
        const QStringList rows = own.LastError().split(QStringLiteral("\n\n"));
        windows.Message->Inform(TFormMessage::KindError, rows.value(0), rows.value(1));
        return;
    }
    TFormMaterial form(own, &windows.Therapy->Words(),
                       TFormMaterial::ReadPatients(windows.Main->Patient()), windows.Message,
                       windows.Main);
    // Blocks until the dialog closes, so Changed is read only after the user has finished.
    form.exec();
    // What other workstations changed counts too (the settings pages' counts).
    if (form.Changed() || own.OnClinic()) {
        windows.Therapy->ReloadOwnWords();
        windows.Main->ShowActivePatient();
    }
}
