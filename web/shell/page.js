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
    // A tab that does not hold the save must not write its stale copy over the one that does.
    if (!CropTrainPage.ownsSave) {
      return;
    }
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

  // The screen stays on while the game asks for it; the browser drops the lock when the tab hides, so it
  // is taken again when the tab shows.
  awake: { wanted: false, lock: null },
  keepAwake: function (on) {
    var a = CropTrainPage.awake;
    a.wanted = on;
    if (!on && a.lock) {
      a.lock.release().catch(function () {});
      a.lock = null;
    } else if (on && !a.lock && navigator.wakeLock && document.visibilityState === 'visible') {
      navigator.wakeLock.request('screen').then(function (lock) {
        a.lock = lock;
        lock.addEventListener('release', function () { a.lock = null; });
      }).catch(function () {});
    }
  },

  showMessage: function (text) {
    if (Module.showMessage) {
      Module.showMessage(text);
    }
  },
};

// One tab at a time holds the save, as one copy of the game holds the desktop's file: two tabs writing the
// same storage would each undo the other's progress. A tab reloading lets go of it as it unloads, so the
// wait for it is short; a tab left open keeps it.
var kSaveLockWaitMs = 3000;
CropTrainPage.ownsSave = !navigator.locks;

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (navigator.locks) {
    var decided = false;
    // The first answer stands: the lock, or the wait running out.
    var decide = function (owned) {
      if (decided) {
        return false;
      }
      decided = true;
      CropTrainPage.ownsSave = owned;
      removeRunDependency('croptrain-lock');
      return owned;
    };
    addRunDependency('croptrain-lock');
    navigator.locks.request('croptrain-save', function () {
      // Held until the page goes; granted too late, it is let go at once.
      return decide(true) ? new Promise(function () {}) : undefined;
    });
    setTimeout(function () { decide(false); }, kSaveLockWaitMs);
  }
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

document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'visible' && CropTrainPage.awake.wanted) {
    CropTrainPage.keepAwake(true);
  }
});

// The last moment a closing tab is sure to run: what the game wrote goes to the storage now.
window.addEventListener('pagehide', function () {
  if (Module.calledRun && Module._croptrain_page_hide) {
    Module._croptrain_page_hide();
  }
});
