// The test build's hooks (VANDREL_WEB_TEST_HOOKS=ON): what the browser tests and benchmarks see
// of the game beyond the page itself. Linked with --js-library into the test build only, with
// test_hooks.cpp and round_probe.cpp; the shipped page has none of it.
//
// Module.vandrelTest, for the tests (page.evaluate):
//   readyMs, startMs, firstFrameMs   page times (performance.now) at which the page could take
//                                    the click, main began and the first frame was drawn
//   frames                           how many times the canvas was drawn
//   flushCanvas()                    draws what the game presented last, at once
//   screen()                         the 800 x 600 screen as last presented (RGBA bytes), which
//                                    the canvas shows scaled to its size
//   direction(player)                the Direction of player 1 to 4 (1 right, 2 down, 3 left, 4 up)
//   plays                            the last 32 sounds started: {channel, frames, loop}
//   audioState(), suspendAudio()     the sound's AudioContext's state ('running', 'suspended'),
//                                    and putting it to sleep as a browser does without a gesture
//   soundDelays                      for the last 64 sounds started, ms from the play call to
//                                    the first sample's output (measured when it comes)
//   stored                           how many saves of the settings reached the storage
//   keys()                           the 256 key states as the game reads them
//   clockNow(), waiting(), advanceTo(ms)
//                                    the manual clock (?manualclock): its time, whether the game
//                                    waits for it, and moving it on
//   probeResult                      the timing probe's figures (?probe), once it has them
//   replaysStored                    how many replays reached the browser's storage
//                                    of a round: 1, or 0 when it has no replay
//   keepReplay(bytes)                hands any bytes to the page's replay shelf
//   linkedReplay                     the replay file's bytes read from the page's link, once
//                                    main has read them (an array), else undefined
//   room()                           the room this machine is in, as the relay last told it:
//                                    {code, you (255: watching), seats: [[player, machine,
//                                    connected, ready]]}, or null outside one
//   roundOver()                      the last round's end this machine told the relay:
//                                    {step, hash (16 hex digits)}, or null before any
//   panelNews()                      what the network panel's news lines say (or the invite item in their place)
//   steps()                          the round's step counter
// Module.FS, the page's file system, is exported too.
//
// Functions the C++ side calls (test_hooks.cpp, round_probe.cpp):
//   vandrel_test_started()           first thing in main: 1 when the page asks for the manual
//                                    clock (?manualclock)
//   vandrel_test_probe_requested()   once the program has started: 1 for the round's timing
//                                    probe (?probe), 2 for the keys' probe (?probe=keys)
//   vandrel_test_attach(program, backend)
//                                    once the program has started: hands over the two objects,
//                                    which keys() and the clock's functions pass to the
//                                    vandrel_test_* functions test_hooks.cpp exports
//   vandrel_test_probe_result(steps per s, p50 us, p99 us, max us, steps)
//                                    the probe, when its measurement is over
//   vandrel_test_linked_replay(bytes, size)
//                                    main, when the page's link held a replay it can play

mergeInto(LibraryManager.library, {
  $vandrelTest__deps: ['$vandrelCanvas', '$vandrelAudio', '$vandrelSettings', '$vandrelReplays'],
  $vandrelTest__postset: 'vandrelTest.watch();',
  $vandrelTest: {
    params: null,
    // When the context's output reaches the moment a source started at (its first sample out), in
    // page time: looked at every few ms, for up to 2 s after the play call.
    timeFirstSample: function (called, at) {
      const context = vandrelAudio.context;
      const look = () => {
        const now = context.getOutputTimestamp();
        if (context.state === 'running' && now.contextTime >= at && now.performanceTime > 0) {
          const first = now.performanceTime - (now.contextTime - at) * 1000;
          const delays = Module.vandrelTest.soundDelays;
          delays.push(Math.max(0, first - called));
          if (delays.length > 64) delays.shift();
        } else if (performance.now() - called < 2000) {
          setTimeout(look, 2);
        }
      };
      look();
    },
    // Looks on as the page draws, sounds and stores: each of the glue's own steps is wrapped.
    watch: function () {
      vandrelTest.params = new URLSearchParams(location.search);
      const test = Module.vandrelTest = {
        frames: 0,
        plays: [],
        stored: 0,
        replaysStored: 0,
        flushCanvas: () => vandrelCanvas.flush(),
        audioState: () => vandrelAudio.context && vandrelAudio.context.state,
        suspendAudio: () => vandrelAudio.context.suspend(),
        soundDelays: [],
      };
      addOnPostRun(() => {
        test.readyMs = performance.now();
      });
      const flush = vandrelCanvas.flush;
      vandrelCanvas.flush = function () {
        const drew = flush();
        if (drew) {
          ++test.frames;
          if (test.firstFrameMs === undefined) test.firstFrameMs = performance.now();
        }
        return drew;
      };
      const play = vandrelAudio.play;
      vandrelAudio.play = function (channel, id, looping) {
        const called = performance.now();
        play(channel, id, looping);
        vandrelTest.timeFirstSample(called, vandrelAudio.context.currentTime);
        test.plays = test.plays.slice(-31);
        test.plays.push({channel: channel, frames: vandrelAudio.buffers[id].length, loop: looping});
      };
      const end = vandrelSettings.end;
      vandrelSettings.end = function (path, saved) {
        return end(path, saved).then((why) => {
          if (saved && !why) ++test.stored;
          return why;
        });
      };
      const put = vandrelReplays.put;
      vandrelReplays.put = function (file, kept) {
        return put(file, kept).then(() => {
          ++test.replaysStored;
        });
      };
    },
  },

  vandrel_test_started__deps: ['$vandrelTest'],
  vandrel_test_started: function () {
    Module.vandrelTest.startMs = performance.now();
    return vandrelTest.params.has('manualclock') ? 1 : 0;
  },

  vandrel_test_probe_requested__deps: ['$vandrelTest'],
  vandrel_test_probe_requested: function () {
    if (!vandrelTest.params.has('probe')) return 0;
    return vandrelTest.params.get('probe') === 'keys' ? 2 : 1;
  },

  vandrel_test_attach__deps: ['$vandrelTest', 'malloc', 'free'],
  vandrel_test_attach: function (program, backend) {
    const test = Module.vandrelTest;
    test.keys = () => {
      const top = stackSave();
      const keys = stackAlloc(256);
      _vandrel_test_read_keys(program, keys);
      const held = HEAPU8.slice(keys, keys + 256);
      stackRestore(top);
      return held;
    };
    test.screen = () => HEAPU8.slice(_vandrel_test_screen(backend), _vandrel_test_screen(backend) + 800 * 600 * 4);
    test.direction = (player) => _vandrel_test_direction(program, player);
    test.clockNow = () => _vandrel_test_clock_now(backend);
    test.waiting = () => !!_vandrel_test_waiting(backend);
    test.advanceTo = (ms) => _vandrel_test_advance_to(backend, ms);
    // A C function that writes its answer as text into a buffer of the given size.
    const text = (fn) => {
      const size = 1024;
      const at = _malloc(size);
      fn(program, at, size);
      const answer = UTF8ToString(at);
      _free(at);
      return answer;
    };
    test.room = () => {
      const json = text(_vandrel_test_room);
      return json ? JSON.parse(json) : null;
    };
    test.roundOver = () => {
      const json = text(_vandrel_test_round_over);
      return json ? JSON.parse(json) : null;
    };
    test.panelNews = () => text(_vandrel_test_panel_news);
    test.steps = () => _vandrel_test_steps(program);
    test.keepReplay = (bytes) => {
      const at = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, at);
      _vandrel_test_keep_replay(program, at, bytes.length);
      _free(at);
    };
  },

  vandrel_test_linked_replay__deps: ['$vandrelTest'],
  vandrel_test_linked_replay: function (bytes, size) {
    Module.vandrelTest.linkedReplay = Array.from(HEAPU8.subarray(bytes, bytes + size));
  },

  vandrel_test_probe_result__deps: ['$vandrelTest'],
  vandrel_test_probe_result: function (stepsPerSecond, p50Us, p99Us, maxUs, steps) {
    Module.vandrelTest.probeResult = {stepsPerSecond: stepsPerSecond, p50Us: p50Us, p99Us: p99Us, maxUs: maxUs, steps: steps};
  },
});
