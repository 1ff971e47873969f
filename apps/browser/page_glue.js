// The browser program's JavaScript, beside the backend's (backends/web/web_glue.js): the page's
// file system made ready before main (the ten sounds, the stored settings), vandrel.cfg kept in
// the browser's storage, and the closing screen. Linked with --js-library; the C++ side
// declares each function extern "C" in page_glue.h.
//
// What the page offers the game (page.js), all optional:
//   Module.vandrelPage.closed()         shows the closing screen
//   Module.vandrelPage.fatal(message)   shows why the game cannot run (web_glue.js calls it)
//   Module.vandrelPage.notice(text)     shows a line of words on the page, such as why the
//                                       settings will not be kept
//   Module.vandrelPage.replayKept(fragment)
//                                       a finished round's replay can be shared: its link's
//                                       fragment (without '#'), for "Copy replay link"
//   Module.vandrelPage.copyInvite(link) puts a room's invite link on the clipboard and says so,
//                                       or shows the link where the clipboard is refused
//
// Before main (preRun; the page waits for both before it offers the click):
//   vandrel_sounds_fetch (no C++ calls it; the link line includes it) fetches the ten sounds
//   from beside the page into /vandrel, the program folder;
//   vandrelSettings.load reads the stored vandrel.cfg, if any, into /settings/vandrel, the
//   settings folder; when it cannot, the game plays on the defaults, nothing is written, and
//   Module.vandrelPage.notice says the settings will not be kept.
//
// Functions the C++ side calls (who calls it, and when):
//   vandrel_settings_begin(path, reason, size)
//       SettingsStore::BeginSave, as every save starts: takes the page's lock on the stored
//       settings (one save at a time across the pages of the game) and puts the latest stored
//       vandrel.cfg in the file's place. 1, or 0 with the reason written to reason.
//   vandrel_settings_end(path, saved, reason, size)
//       SettingsStore::EndSave, after every begin that answered 1: when saved, stores the file
//       as it now is and answers only once the browser has it for good; lets the lock go.
//       1, or 0 with the reason.
//   vandrel_page_closed()
//       main, once the game has ended ("Terminate Game").
//   vandrel_replay_keep(file, size, fragment, kept)
//       ReplayStore::Keep, at each finished round: offers the round as a link at once
//       (replayKept) and stores the file in the browser, keeping the newest `kept`. Returns
//       before the browser has stored it; a failure is told on the page.
//   vandrel_page_replay_fragment()
//       LinkedReplay, in main before the game runs: the page's fragment when it holds a replay
//       (begins "#replay"), as a new C string the caller frees, else 0.
//   vandrel_page_replay_refused(words)
//       LinkedReplay, when that replay cannot be played: the words, shown on the page.
//   vandrel_page_query(name)
//       PageRoom, in main before the game runs: the value of ?name= in the page's address
//       (decoded), as a new C string the caller frees, else 0 when the address has none.
//   vandrel_page_copy_invite(code)
//       the network panel's "Copy invite link", through main: the page's own address with
//       ?room=CODE (no other query, no fragment) goes to copyInvite.
// Both settings functions wait without holding up the browser: the program names them in
// ASYNCIFY_IMPORTS, and the save that calls them returns only with the true answer.

mergeInto(LibraryManager.library, {
  // The ten sounds into the program folder, fetched while the game's code compiles. A sound that
  // cannot be fetched is named on the console and stays silent, as a missing file does. Nothing
  // in C++ calls it: the program's link line includes it (DEFAULT_LIBRARY_FUNCS_TO_INCLUDE).
  vandrel_sounds_fetch__deps: ['$vandrelSoundNames'],
  vandrel_sounds_fetch__postset: 'addOnPreRun(_vandrel_sounds_fetch);',
  vandrel_sounds_fetch: function () {
    const folder = '/vandrel';
    FS.mkdir(folder);
    addRunDependency('vandrel-sounds');
    Promise.all(vandrelSoundNames.map(async (name) => {
      try {
        const response = await fetch(name);
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        FS.writeFile(folder + '/' + name, new Uint8Array(await response.arrayBuffer()));
      } catch (e) {
        console.warn('sound ' + name + ' could not be fetched (' + e.message + '); it stays silent');
      }
    })).then(() => removeRunDependency('vandrel-sounds'));
  },

  // vandrel.cfg in IndexedDB: one record, the file's bytes, read before the game starts and
  // written by each save. The database, store and key are those the page has always used (they
  // were laid out by Emscripten's IDBFS), so settings stored by an earlier page are read as they
  // are. A stored file that cannot be read is never written over: the page then keeps nothing
  // until it is loaded again, and says so.
  $vandrelSettings__postset: 'addOnPreRun(vandrelSettings.load);',
  $vandrelSettings: {
    database: '/settings',
    version: 21,
    store: 'FILE_DATA',
    folder: '/settings/vandrel',
    file: '/settings/vandrel/vandrel.cfg',
    lockName: 'vandrel-settings',
    // How long the browser may take to answer before the answer counts as a failure.
    timeoutMs: 10000,
    // Why nothing is kept until the page is loaded again; null while the storage is usable.
    unkept: null,
    release: null,

    describe: function (error) {
      if (error && error.name && error.message) return error.name + ': ' + error.message;
      return String(error && error.message || error);
    },

    // The database, opened for one use. Closed at once when another page wants to delete or
    // upgrade it, so this page never holds that up.
    open: function () {
      const settings = vandrelSettings;
      return new Promise((resolve, reject) => {
        let request;
        try {
          const factory = window.indexedDB;  // can throw where the browser forbids storage
          if (!factory) throw new Error('this browser offers no IndexedDB');
          request = factory.open(settings.database, settings.version);
        } catch (e) {
          e.unavailable = true;
          reject(e);
          return;
        }
        request.onupgradeneeded = () => {
          const db = request.result;
          const store = db.objectStoreNames.contains(settings.store)
              ? request.transaction.objectStore(settings.store)
              : db.createObjectStore(settings.store);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
        };
        request.onsuccess = () => {
          const db = request.result;
          db.onversionchange = () => db.close();
          resolve(db);
        };
        request.onerror = (event) => {
          event.preventDefault();
          reject(request.error);
        };
      });
    },

    // Runs work(store, answer) in one transaction on the store and closes the database after it.
    // Resolves with what work answered once the transaction is complete (for a write: stored for
    // good); rejects on any failure, or when the browser does not answer in time.
    use: function (mode, work) {
      const settings = vandrelSettings;
      return new Promise((resolve, reject) => {
        let settled = false;
        let answer;
        const finish = (ok, value) => {
          if (settled) return;
          settled = true;
          clearTimeout(timer);
          (ok ? resolve : reject)(value);
        };
        const timer = setTimeout(() => finish(false, new Error('the browser did not answer in time')), settings.timeoutMs);
        settings.open().then((db) => {
          if (settled) {
            db.close();
            return;
          }
          try {
            const transaction = db.transaction(settings.store, mode, {durability: 'strict'});
            transaction.oncomplete = () => {
              db.close();
              finish(true, answer);
            };
            transaction.onabort = () => {
              db.close();
              finish(false, transaction.error || new Error('the browser gave the transaction up'));
            };
            work(transaction.objectStore(settings.store), (value) => {
              answer = value;
            });
          } catch (e) {
            db.close();
            finish(false, e);
          }
        }, (error) => finish(false, error));
      });
    },

    // The stored file's bytes, or null when none is stored.
    read: function () {
      const settings = vandrelSettings;
      return settings.use('readonly', (store, answer) => {
        const request = store.get(settings.file);
        request.onsuccess = () => answer({entry: request.result});
      }).then((read) => {
        // A transaction that ended without the answer read nothing, whatever it says.
        if (!read) throw new Error('the stored file did not come');
        if (read.entry === undefined) return null;
        // Earlier pages stored the bytes as the file system held them, often as an Int8Array.
        const contents = read.entry && read.entry.contents;
        if (!ArrayBuffer.isView(contents)) throw new Error('the stored entry is not a file');
        return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
      });
    },

    write: function (bytes, mode) {
      const settings = vandrelSettings;
      return settings.use('readwrite', (store) => {
        store.put({timestamp: new Date(), mode: mode, contents: bytes}, settings.file);
      });
    },

    // Holds the lock on the stored settings that every page of the game takes for a save, so
    // that two pages never read and write them interleaved. Resolves with the function that lets
    // it go. Browsers without locks go without.
    lock: function () {
      const settings = vandrelSettings;
      if (!navigator.locks || !navigator.locks.request) return Promise.resolve(() => {});
      return new Promise((held, failed) => {
        const controller = new AbortController();
        const timer = setTimeout(() => controller.abort(), settings.timeoutMs);
        navigator.locks.request(settings.lockName, {signal: controller.signal}, () => {
          clearTimeout(timer);
          return new Promise((release) => held(release));
        }).catch((e) => failed(e && e.name === 'AbortError' ? new Error('another page of the game kept the settings too long') : e));
      });
    },

    letGo: function () {
      const release = vandrelSettings.release;
      vandrelSettings.release = null;
      if (release) release();
    },

    // preRun: the stored file into the settings folder before main.
    load: function () {
      const settings = vandrelSettings;
      FS.mkdir('/settings');
      FS.mkdir(settings.folder);
      addRunDependency('vandrel-settings');
      settings.read().then((bytes) => {
        if (bytes) FS.writeFile(settings.file, bytes);
      }).catch((error) => settings.refuse(error)).finally(() => removeRunDependency('vandrel-settings'));
    },

    // The stored settings could not be read, or there is no storage: the game goes on with the
    // defaults, its settings folder takes no file, and every save answers "Not saved".
    refuse: function (error) {
      const settings = vandrelSettings;
      settings.unkept = settings.describe(error);
      FS.chmod(settings.folder, 0o555);
      FS.chmod('/settings', 0o555);
      console.warn('the stored settings could not be read (' + settings.unkept + '); settings will not be kept until the page is loaded again');
      const words = error && error.unavailable
          ? 'Settings will not be kept: this browser gives the page no storage.'
          : 'Settings will not be kept: the browser\'s storage could not be read.';
      if (Module.vandrelPage && Module.vandrelPage.notice) Module.vandrelPage.notice(words);
    },

    // A save begins: '' once the latest stored file is in path's place, else why not.
    begin: function (path) {
      const settings = vandrelSettings;
      if (settings.unkept) {
        return Promise.resolve('the stored settings could not be read when the page was loaded (' + settings.unkept + '); nothing is kept until it is loaded again');
      }
      if (path !== settings.file) return Promise.resolve('only ' + settings.file + ' is kept');
      return settings.lock().then((release) => {
        settings.release = release;
        return settings.read();
      }).then((bytes) => {
        if (bytes) FS.writeFile(path, bytes);
        return '';
      }).catch((error) => {
        settings.letGo();
        return 'the stored settings could not be read (' + settings.describe(error) + ')';
      });
    },

    // A save ends: '' once the file at path is stored (or when there was nothing to store), else
    // why it was not.
    end: function (path, saved) {
      const settings = vandrelSettings;
      if (!saved) {
        settings.letGo();
        return Promise.resolve('');
      }
      let bytes;
      let mode;
      try {
        bytes = FS.readFile(path);
        mode = FS.stat(path).mode;
      } catch (e) {
        settings.letGo();
        return Promise.resolve('the saved file could not be read back (' + settings.describe(e) + ')');
      }
      return settings.write(bytes, mode).then(() => '', (error) => 'the browser did not store it (' + settings.describe(error) + ')')
          .finally(() => settings.letGo());
    },
  },

  vandrel_settings_begin__deps: ['$vandrelSettings', '$Asyncify'],
  vandrel_settings_begin: function (path, reason, size) {
    const file = UTF8ToString(path);
    return Asyncify.handleAsync(() => vandrelSettings.begin(file).then((why) => {
      if (!why) return 1;
      stringToUTF8(why, reason, size);
      return 0;
    }));
  },

  vandrel_settings_end__deps: ['$vandrelSettings', '$Asyncify'],
  vandrel_settings_end: function (path, saved, reason, size) {
    const file = UTF8ToString(path);
    return Asyncify.handleAsync(() => vandrelSettings.end(file, !!saved).then((why) => {
      if (!why) return 1;
      stringToUTF8(why, reason, size);
      return 0;
    }));
  },

  // Finished rounds' replay files in IndexedDB: a database of their own, so the settings'
  // database is never opened for them, and a store whose keys count up, so the newest are the
  // highest. Each is stored in one transaction with the removal of those past the newest `kept`.
  // Stores go one after the other; a failure is told on the page once, and the game goes on.
  $vandrelReplays: {
    database: 'vandrel-replays',
    version: 1,
    store: 'replays',
    timeoutMs: 10000,
    queue: null,
    told: false,

    put: function (file, kept) {
      const replays = vandrelReplays;
      return new Promise((resolve, reject) => {
        let settled = false;
        const finish = (ok, value) => {
          if (settled) return;
          settled = true;
          clearTimeout(timer);
          (ok ? resolve : reject)(value);
        };
        const timer = setTimeout(() => finish(false, new Error('the browser did not answer in time')), replays.timeoutMs);
        let request;
        try {
          const factory = window.indexedDB;  // can throw where the browser forbids storage
          if (!factory) throw new Error('this browser offers no IndexedDB');
          request = factory.open(replays.database, replays.version);
        } catch (e) {
          finish(false, e);
          return;
        }
        request.onupgradeneeded = () => {
          if (!request.result.objectStoreNames.contains(replays.store)) {
            request.result.createObjectStore(replays.store, {autoIncrement: true});
          }
        };
        request.onerror = (event) => {
          event.preventDefault();
          finish(false, request.error);
        };
        request.onsuccess = () => {
          const db = request.result;
          db.onversionchange = () => db.close();
          try {
            const transaction = db.transaction(replays.store, 'readwrite');
            transaction.oncomplete = () => {
              db.close();
              finish(true);
            };
            transaction.onabort = () => {
              db.close();
              finish(false, transaction.error || new Error('the browser gave the transaction up'));
            };
            const store = transaction.objectStore(replays.store);
            store.add({kept: new Date(), file: file});
            const keys = store.getAllKeys();
            keys.onsuccess = () => {
              for (const key of keys.result.slice(0, Math.max(0, keys.result.length - kept))) store.delete(key);
            };
          } catch (e) {
            db.close();
            finish(false, e);
          }
        };
      });
    },

    keep: function (file, fragment, kept) {
      const replays = vandrelReplays;
      if (Module.vandrelPage && Module.vandrelPage.replayKept) Module.vandrelPage.replayKept(fragment);
      replays.queue = (replays.queue || Promise.resolve()).then(() => replays.put(file, kept)).catch((error) => {
        const why = error && error.name && error.message ? error.name + ': ' + error.message : String(error && error.message || error);
        console.warn('a replay could not be stored in the browser (' + why + ')');
        if (replays.told) return;
        replays.told = true;
        if (Module.vandrelPage && Module.vandrelPage.notice) {
          Module.vandrelPage.notice('Replays will not be kept: the browser\'s storage would not take them.');
        }
      });
    },
  },

  vandrel_replay_keep__deps: ['$vandrelReplays'],
  vandrel_replay_keep: function (file, size, fragment, kept) {
    vandrelReplays.keep(HEAPU8.slice(file, file + size), UTF8ToString(fragment), kept);
  },

  vandrel_page_replay_fragment__deps: ['$stringToNewUTF8'],
  vandrel_page_replay_fragment: function () {
    const fragment = location.hash;
    return fragment.startsWith('#replay') ? stringToNewUTF8(fragment) : 0;
  },

  vandrel_page_replay_refused: function (words) {
    const text = UTF8ToString(words);
    console.warn(text);
    if (Module.vandrelPage && Module.vandrelPage.notice) Module.vandrelPage.notice(text);
  },

  vandrel_page_query__deps: ['$stringToNewUTF8'],
  vandrel_page_query: function (name) {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    return value === null ? 0 : stringToNewUTF8(value);
  },

  vandrel_page_copy_invite: function (code) {
    const link = location.origin + location.pathname + '?room=' + encodeURIComponent(UTF8ToString(code));
    if (Module.vandrelPage && Module.vandrelPage.copyInvite) Module.vandrelPage.copyInvite(link);
  },

  vandrel_page_closed: function () {
    if (Module.vandrelPage && Module.vandrelPage.closed) Module.vandrelPage.closed();
  },
});
