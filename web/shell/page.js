// The page's side of the game (included in croptrain.js ahead of the game): the save's folder on the
// browser's storage, and what the game asks of the page (web_app.cpp, web_services.cpp).

var CropTrainPage = {
  // The folder the game keeps its save in (WebApp::kSaveFolder).
  saveFolder: '/persistent',
  sync: { busy: false, again: false, done: 0, failing: false },

  // Hands the save's folder to IndexedDB. One syncfs is one IndexedDB transaction, so the stored copy is
  // always a whole commit's files, old or new. `force`: the page is going away; do not wait for one in
  // flight.
  persist: function (force) {
    var s = CropTrainPage.sync;
    if (s.busy && !force) {
      s.again = true;
      return;
    }
    s.busy = true;
    FS.syncfs(false, function (error) {
      s.busy = false;
      if (error) {
        if (!s.failing) {
          console.warn('warning: the browser did not keep the save (' + error + '); trying again after the next change');
        }
        s.failing = true;
      } else {
        s.failing = false;
        s.done++;
      }
      if (s.again) {
        s.again = false;
        CropTrainPage.persist(false);
      }
    });
  },

  openUrl: function (url) {
    var tab = window.open(url, '_blank');
    if (!tab) {
      return false;
    }
    tab.opener = null;
    return true;
  },

  // The share sheet where there is one, the clipboard otherwise; what the player does with either is
  // theirs, so neither's answer is waited for.
  share: function (text) {
    if (navigator.share) {
      navigator.share({ text: text }).catch(function () {});
      return true;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function (e) {
        console.warn('warning: the clipboard refused the text: ' + e);
      });
      return true;
    }
    return false;
  },

  showMessage: function (text) {
    if (Module.showMessage) {
      Module.showMessage(text);
    }
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(CropTrainPage.saveFolder);
  FS.mount(IDBFS, {}, CropTrainPage.saveFolder);
  addRunDependency('croptrain-save');
  FS.syncfs(true, function (error) {
    if (error) {
      console.warn('warning: the browser\'s storage could not be read (' + error + '); progress lasts only while the page is open');
    }
    removeRunDependency('croptrain-save');
  });
});

// The last moment a closing tab is sure to run: what the game wrote goes to the storage now.
window.addEventListener('pagehide', function () {
  if (Module.calledRun && Module._croptrain_page_hide) {
    Module._croptrain_page_hide();
  }
});
