#pragma once
// The song dialogs built directly (as the plug-in builds them) over a service client pointed at
// the music service peer, run modally under a host window.
#include "PickListDlg.h"
#include "PickListUnknownDlg.h"
#include "picklist/service_names.h"
#include "song_dialog_fixture.h"

namespace songtest {

class DirectDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        songchooser::RegisterSongDialogResources();
        service_.CreateSoapObjects();
        service_.SetUserName(_bstr_t("reviewer"));
        service_.SetPassword(_bstr_t("demo-password"));
        service_.SetSite(_bstr_t(peer_.Site().c_str()) + _bstr_t(kMusicServicePath));
        peer_.ForgetCalls();
    }

    songchooser::PickListInputs Inputs(std::string artist = "", std::string title = "", LONG layout = 1) {
        songchooser::PickListInputs in;
        in.artist = std::move(artist);
        in.title = std::move(title);
        in.layout = layout;
        in.artistCaption = "Artist";
        in.titleCaption = "Title";
        in.formats = &formats_;
        return in;
    }
    template <class Dialog>
    INT_PTR Run(Dialog& dialog, Steps steps) {
        return RunSteps(host_.hwnd, [&] { return dialog.DoModal(host_.hwnd); }, std::move(steps));
    }
    // A song of the service, with a code when given; its id.
    int AddSong(const std::string& artist, const std::string& title, const std::string& code = "") {
        peer_.Db().Execute("INSERT INTO titles(segment_type_id, title, artist) VALUES(1, ?, ?)",
                           {backend::Text(title), backend::Text(artist)});
        const int id = static_cast<int>(peer_.Db().LastInsertId());
        peer_.Db().Execute("INSERT INTO music_songs(song_id, code) VALUES(?, ?)", {backend::Int(id), backend::Text(code)});
        return id;
    }
    std::vector<std::string> Operations() { return songtest::Operations(peer_); }
    std::string Sent(const std::string& operation, const std::string& name, size_t nth = 0) {
        return songtest::Sent(peer_, operation, name, nth);
    }
    size_t Count(const std::string& operation) { return songtest::Count(peer_, operation); }

    MusicServiceFixture peer_;
    songchooser::WebServiceProxy service_;
    std::vector<songchooser::FormatEntry> formats_ = {{"News/Talk", 2}, {"Adult Contemporary", 1}, {"Country", 3}};
    uitest::RecordingWindow host_;
    // Every message box answered (from a queue, else Yes or OK) and recorded.
    uitest::MessageBoxRecorder boxes_{uitest::MessageBoxRecorder::Unscripted::YesToQuestions};
};

}  // namespace songtest
