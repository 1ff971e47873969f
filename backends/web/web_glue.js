// The browser backend's JavaScript: what its C++ (backends/web/*.cpp) cannot do through
// Emscripten's HTML5 API. Linked into every program over this backend with --js-library; the
// C++ side declares each function extern "C" in web_glue.h.
//
// What the page must offer (apps/browser/index.html does):
//   #stage                  the element the game's screen is fitted into
//   canvas#screen           the game's screen, sized here to the page
//   #over-screen            optional: laid over the canvas, for the touch zones' outlines
//   #back                   optional: a button that is Esc (for touch screens)
//   Module.vandrelPage      optional: fatal(message) shows why the game cannot run
//
// Functions the C++ side calls (who calls it, and when):
//   vandrel_canvas_show(shown)      WebDisplay::Open and Close: shows or hides the canvas;
//                                   0 when the page has no canvas to draw on
//   vandrel_canvas_place(x, y, w, h, ratio)
//                                   WebDisplay, when the page is sized: the canvas's size and
//                                   place in the screen's own pixels
//   vandrel_canvas_put(pixels, width, height, x, y, w, h)
//                                   WebDisplay::Present, for each changed rectangle of the
//                                   scaled picture (RGBA, width x height)
//   vandrel_canvas_point(cx, cy, x, y)
//                                   WebDisplay::ToScreen, for every mouse event: page point to
//                                   screen pixel
//   vandrel_device_pixel_ratio()    WebDisplay, when the window is sized
//   vandrel_audio_open()            WebAudioDevice, once as the game starts (inside the click or
//                                   key that starts it, so that the browser lets sound start)
//   vandrel_audio_ready()           WebAudioDevice::Load, before making a sound's buffer
//   vandrel_audio_buffer(samples, channels, frames, rate)
//                                   WebAudioDevice::Load: a sound's samples into a buffer
//   vandrel_audio_free(id)          when a loaded sound is let go
//   vandrel_audio_play(channel, id, looping), vandrel_audio_halt(channel)
//                                   WebAudioDevice::Play and Halt
//   vandrel_sleep(ms)               WebClock::WaitUntil and PassMs: gives the thread back to the
//                                   browser for ms (forever below 0; under a frame, until the
//                                   next display refresh) or until vandrel_wake; the program
//                                   must name it in ASYNCIFY_IMPORTS
//   vandrel_wake()                  Wake(), when input arrives: ends a sleep early
//   vandrel_touch_zones(zones, colours)
//                                   WebTouch, when a round begins or ends: the swiping zones
//   vandrel_rumble_pad(index)       WebPads::Rumble, when a rider of a pad's seat crashes
//   vandrel_report_fatal(message)   WebBackend::ReportFatal, when the game cannot start

mergeInto(LibraryManager.library, {
  // The canvas is drawn once per display refresh, from the scaled picture kept on the wasm heap:
  // a present only notes what changed, however often the game presents between two refreshes. A
  // hidden page gets no refresh, so past 64 notes the whole picture is drawn instead.
  $vandrelCanvas: {
    element: null,
    context: null,
    pixels: 0,
    width: 0,
    height: 0,
    pending: [],
    requested: false,
    // Set while the game runs from a display refresh (vandrelSleep).
    inFrame: false,
    // Draws what is pending; true when it drew anything.
    flush: function () {
      const canvas = vandrelCanvas;
      if (!canvas.pending.length) return false;
      canvas.requested = false;
      const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, canvas.pixels, canvas.width * canvas.height * 4),
                                  canvas.width, canvas.height);
      for (const r of canvas.pending) canvas.context.putImageData(image, 0, 0, r.x, r.y, r.w, r.h);
      canvas.pending.length = 0;
      return true;
    },
  },

  vandrel_canvas_show__deps: ['$vandrelCanvas'],
  vandrel_canvas_show: function (shown) {
    const element = document.getElementById('screen');
    if (!element) return 0;
    element.style.visibility = shown ? 'visible' : 'hidden';
    if (shown && !vandrelCanvas.context) {
      vandrelCanvas.element = element;
      vandrelCanvas.context = element.getContext('2d', {alpha: false});
    }
    return vandrelCanvas.context ? 1 : 0;
  },

  // The canvas at w x h of the screen's own pixels, its top-left at (x, y) of them in #stage;
  // ratio: the screen's pixels per CSS pixel. Whatever was pending was for the old size.
  vandrel_canvas_place__deps: ['$vandrelCanvas'],
  vandrel_canvas_place: function (x, y, w, h, ratio) {
    const canvas = vandrelCanvas;
    const element = canvas.element;
    if (element.width !== w) element.width = w;
    if (element.height !== h) element.height = h;
    element.style.left = (x / ratio) + 'px';
    element.style.top = (y / ratio) + 'px';
    element.style.width = (w / ratio) + 'px';
    element.style.height = (h / ratio) + 'px';
    // What lies over the picture (the touch zones' outlines) lies where it does.
    const over = document.getElementById('over-screen');
    if (over) {
      for (const side of ['left', 'top', 'width', 'height']) over.style[side] = element.style[side];
    }
    canvas.pending.length = 0;
  },

  vandrel_canvas_put__deps: ['$vandrelCanvas'],
  vandrel_canvas_put: function (pixels, width, height, x, y, w, h) {
    const canvas = vandrelCanvas;
    canvas.pixels = pixels;
    canvas.width = width;
    canvas.height = height;
    const whole = canvas.pending.length === 1 && canvas.pending[0].w === width && canvas.pending[0].h === height;
    if (canvas.pending.length >= 64) {
      canvas.pending.length = 0;
      canvas.pending.push({x: 0, y: 0, w: width, h: height});
    } else if (!whole) {
      canvas.pending.push({x: x, y: y, w: w, h: h});
    }
    if (canvas.requested) return;
    canvas.requested = true;
    requestAnimationFrame(() => vandrelCanvas.flush());
  },

  vandrel_canvas_point: function (clientX, clientY, x, y) {
    const r = document.getElementById('screen').getBoundingClientRect();
    HEAP32[x >> 2] = Math.floor((clientX - r.left) * 800 / r.width);
    HEAP32[y >> 2] = Math.floor((clientY - r.top) * 600 / r.height);
  },

  vandrel_device_pixel_ratio: function () {
    return window.devicePixelRatio || 1;
  },

  // Buffers and the sources playing them, by number. A running context costs the page CPU even in
  // silence, so once no channel has played for idleMs it is suspended; a play resumes it, and its
  // source starts as the context runs again. Browsers let a context run only after a gesture on
  // the page: every later click, key or touch resumes one that has something to play.
  $vandrelAudio: {
    context: null,
    buffers: {},
    sources: [],
    next: 1,
    idleMs: 1000,
    idleTimer: 0,
    playing: function () {
      return vandrelAudio.sources.some((source) => source);
    },
    wake: function () {
      const audio = vandrelAudio;
      clearTimeout(audio.idleTimer);
      audio.idleTimer = 0;
      if (audio.context.state !== 'running') audio.context.resume().catch(() => {});
    },
    // After a channel fell silent: the context sleeps once all stay silent for idleMs.
    rest: function () {
      const audio = vandrelAudio;
      if (audio.playing() || audio.idleTimer) return;
      audio.idleTimer = setTimeout(() => {
        audio.idleTimer = 0;
        if (!audio.playing() && audio.context.state === 'running') audio.context.suspend().catch(() => {});
      }, audio.idleMs);
    },
    gesture: function () {
      const audio = vandrelAudio;
      if (audio.context && audio.context.state !== 'running' && audio.playing()) audio.wake();
    },
    // Starts buffer id on channel, in place of whatever the channel played.
    play: function (channel, id, looping) {
      const audio = vandrelAudio;
      audio.wake();
      const source = audio.context.createBufferSource();
      source.buffer = audio.buffers[id];
      source.loop = looping;
      source.connect(audio.context.destination);
      source.onended = () => {
        if (audio.sources[channel] === source) audio.sources[channel] = null;
        source.disconnect();
        audio.rest();
      };
      audio.sources[channel] = source;
      source.start();
    },
  },

  vandrel_audio_open__deps: ['$vandrelAudio'],
  vandrel_audio_open: function () {
    const audio = vandrelAudio;
    if (audio.context) return;
    try {
      audio.context = new (window.AudioContext || window.webkitAudioContext)();
      audio.context.resume().catch(() => {});
      audio.rest();
      for (const type of ['pointerdown', 'keydown', 'touchend']) window.addEventListener(type, audio.gesture, true);
    } catch (e) {
      console.warn('no sound: ' + e);
    }
  },

  vandrel_audio_ready__deps: ['$vandrelAudio'],
  vandrel_audio_ready: function () {
    return vandrelAudio.context ? 1 : 0;
  },

  vandrel_audio_buffer__deps: ['$vandrelAudio'],
  vandrel_audio_buffer: function (samples, channels, frames, rate) {
    const audio = vandrelAudio;
    let buffer;
    try {
      buffer = audio.context.createBuffer(channels, frames, rate);
    } catch (e) {
      return 0;
    }
    for (let c = 0; c < channels; ++c) {
      buffer.copyToChannel(HEAPF32.subarray((samples >> 2) + c * frames, (samples >> 2) + (c + 1) * frames), c);
    }
    const id = audio.next++;
    audio.buffers[id] = buffer;
    return id;
  },

  vandrel_audio_free__deps: ['$vandrelAudio'],
  vandrel_audio_free: function (id) {
    delete vandrelAudio.buffers[id];
  },

  vandrel_audio_halt__deps: ['$vandrelAudio'],
  vandrel_audio_halt: function (channel) {
    const audio = vandrelAudio;
    const source = audio.sources[channel];
    if (!source) return;
    audio.sources[channel] = null;
    source.onended = null;
    try {
      source.stop();
    } catch (e) {
    }
    source.disconnect();
    audio.rest();
  },

  vandrel_audio_play__deps: ['$vandrelAudio'],
  vandrel_audio_play: function (channel, id, looping) {
    vandrelAudio.play(channel, id, !!looping);
  },

  // The one sleep in progress, if any: wake() ends it early.
  $vandrelSleep__deps: ['$vandrelCanvas'],
  $vandrelSleep: {
    wake: null,
    // Waits shorter than this end at the next display refresh instead.
    frameMs: 20,
    // Resolves after ms (never below 0) or at wake(). The display shows a frame only at its
    // refresh, so a short wait (the next step is due within a frame) ends at the next refresh:
    // the game then steps every step that is due by then, in order at their own times, and the
    // canvas is drawn after them in that same refresh. A hidden page gets no refresh: a timer a
    // little later ends the wait there.
    until: function (ms) {
      const sleep = vandrelSleep;
      return new Promise((resolve) => {
        let timer = 0;
        let frame = 0;
        const done = () => {
          clearTimeout(timer);
          cancelAnimationFrame(frame);
          sleep.wake = null;
          resolve();
        };
        sleep.wake = done;
        if (ms < 0) return;
        if (ms >= sleep.frameMs) {
          timer = setTimeout(done, ms);
          return;
        }
        frame = requestAnimationFrame(() => {
          vandrelCanvas.inFrame = true;
          done();
        });
        timer = setTimeout(done, ms + 50);
      });
    },
  },

  vandrel_sleep__deps: ['$vandrelSleep', '$vandrelCanvas', '$Asyncify'],
  vandrel_sleep: function (ms) {
    // Woken by a refresh, the game has done what was due: drawn now, it shows in this refresh.
    if (vandrelCanvas.inFrame) {
      vandrelCanvas.inFrame = false;
      vandrelCanvas.flush();
    }
    return Asyncify.handleAsync(() => vandrelSleep.until(ms));
  },

  vandrel_wake__deps: ['$vandrelSleep'],
  vandrel_wake: function () {
    if (vandrelSleep.wake) vandrelSleep.wake();
  },

  // The riders' zones as faint outlines in their colours over the picture (in #over-screen, which
  // the page shows on touch screens): 1 the whole picture, 2 halves, 4 quarters; 0 none.
  vandrel_touch_zones: function (zones, colours) {
    const over = document.getElementById('over-screen');
    if (!over) return;
    over.replaceChildren();
    over.dataset.zones = zones;
    for (let z = 0; z < zones; ++z) {
      const zone = document.createElement('div');
      zone.className = 'zone';
      const c = HEAP32[(colours >> 2) + z];
      if (c >= 0) zone.style.borderColor = 'rgb(' + (c & 255) + ',' + ((c >> 8) & 255) + ',' + ((c >> 16) & 255) + ')';
      else zone.style.visibility = 'hidden';
      over.appendChild(zone);
    }
  },

  // A short, firm buzz, where the browser knows how.
  vandrel_rumble_pad: function (index) {
    try {
      const pad = navigator.getGamepads()[index];
      const motor = pad && pad.vibrationActuator;
      if (motor && motor.playEffect) {
        motor.playEffect('dual-rumble', {duration: 200, strongMagnitude: 0.75, weakMagnitude: 0.75})
            .catch(() => {});
      }
    } catch (e) {
    }
  },

  vandrel_report_fatal: function (message) {
    if (Module.vandrelPage && Module.vandrelPage.fatal) Module.vandrelPage.fatal(UTF8ToString(message));
  },
});
