// The page around the game: the still title screen until the first click, tap or key (browsers
// start no sound before one), full screen, the back button on touch screens, the closing screen
// after "Terminate Game", "Copy replay link" once a round has been played, the room's invite link
// copied (the network panel's "Copy invite link"), plain words where the
// browser lacks what the game needs, will not keep its settings or replays, or a link's replay
// cannot be played, and the worker that keeps the site for playing offline (sw.js).
'use strict';

const page = {
  start: document.getElementById('start'),
  prompt: document.getElementById('start-prompt'),
  closing: document.getElementById('closing'),
  problem: document.getElementById('problem'),
  problemText: document.getElementById('problem-text'),
  notice: document.getElementById('notice'),
  stage: document.getElementById('stage'),
  share: document.getElementById('share'),
  shareButton: document.getElementById('replay-link'),
  shareText: document.getElementById('replay-link-text'),
  invite: document.getElementById('invite'),
  inviteTold: document.getElementById('invite-told'),
  inviteText: document.getElementById('invite-link-text'),
  inviteTimer: null,
  // The last round's link, once a round has been played.
  replayLink: null,
  ready: false,
  started: false,
  // A newer build of the site waits to take over: this lets it (and loads the page again).
  update: null,
  swapping: false,
};

// Touch screens get the back button, the zones' outlines and the word to turn a phone upright.
function markTouch() {
  document.documentElement.classList.add('touch');
}
if (navigator.maxTouchPoints > 0) markTouch();
window.addEventListener('touchstart', markTouch, {once: true, passive: true});
// The back button is Esc to the game (which listens for its click); the keys stay the game's, so
// Space or Enter never press it again.
document.getElementById('back').addEventListener('click', (e) => {
  e.currentTarget.blur();
  document.getElementById('screen').focus();
});

function showProblem(text) {
  page.start.hidden = true;
  page.closing.hidden = true;
  page.problemText.textContent = text;
  page.problem.hidden = false;
}

function enterFullScreen() {
  const stage = document.documentElement;
  if (document.fullscreenElement || !stage.requestFullscreen) return;
  stage.requestFullscreen().catch(() => {});
}
document.getElementById('fullscreen').addEventListener('click', (e) => {
  e.currentTarget.blur();
  enterFullScreen();
});
window.addEventListener('keydown', (e) => {
  if (e.altKey && e.code === 'Enter') {
    e.preventDefault();
    enterFullScreen();
  }
});
document.getElementById('again').addEventListener('click', () => {
  // A newer build kept meanwhile takes over with the new game.
  if (page.update) page.update();
  else location.reload();
});

// The page's own address with the replay as its fragment.
function linkTo(fragment) {
  return location.href.replace(/#.*$/, '') + '#' + fragment;
}
// Where the clipboard is refused (or missing), a link is shown selected, to be copied by hand.
function showLink(input, link) {
  input.value = link;
  input.hidden = false;
  input.focus();
  input.select();
}
function copyToClipboard(text) {
  return navigator.clipboard && navigator.clipboard.writeText
      ? navigator.clipboard.writeText(text) : Promise.reject(new Error('no clipboard'));
}
function backToGame() {
  document.getElementById('screen').focus();
}
page.shareButton.addEventListener('click', () => {
  const link = page.replayLink;
  if (!link) return;
  // The keys go back to the game at once: Space and Enter must not press the button again.
  page.shareButton.blur();
  backToGame();
  copyToClipboard(link).then(() => {
    page.shareText.hidden = true;
    page.shareButton.textContent = 'Replay link copied';
    setTimeout(() => { page.shareButton.textContent = 'Copy replay link'; }, 2000);
  }, () => showLink(page.shareText, link));
});

// The network panel's "Copy invite link": the link on the clipboard and a word that it is, for a
// few seconds; else the link shown, until it is put away.
const kInviteToldMs = 5000;
function copyInvite(link) {
  clearTimeout(page.inviteTimer);
  page.invite.hidden = false;
  copyToClipboard(link).then(() => {
    page.inviteText.hidden = true;
    page.inviteTold.textContent = 'Invite link copied: ' + link;
    page.inviteTimer = setTimeout(() => { page.invite.hidden = true; }, kInviteToldMs);
  }, () => {
    page.inviteTold.textContent = 'The clipboard was refused: copy the invite link by hand';
    showLink(page.inviteText, link);
  });
}
page.inviteText.addEventListener('blur', () => { page.invite.hidden = true; });

page.shareText.addEventListener('blur', () => { page.shareText.hidden = true; });
// While a link is shown its keys are its own (Ctrl+C copies it, Escape puts it away): this
// listener comes before the game's, which also listens on the window as events come down.
for (const type of ['keydown', 'keyup', 'keypress']) {
  window.addEventListener(type, (e) => {
    if (e.target !== page.shareText && e.target !== page.inviteText) return;
    e.stopImmediatePropagation();
    if (type === 'keydown' && e.key === 'Escape') {
      e.target.blur();
      backToGame();
    }
  }, true);
}

const AudioContextClass = window.AudioContext || window.webkitAudioContext;

// The page's side of the game's glue (page_glue.js, web_glue.js): Emscripten's own settings, and
// Module.vandrelPage, what the game asks of the page.
var Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    page.ready = true;
    page.prompt.textContent = navigator.maxTouchPoints > 0 ? 'Tap, click or press a key to play' : 'Click or press a key to play';
  },
  vandrelPage: {
    closed() {
      page.closing.hidden = false;
    },
    fatal(message) {
      showProblem('The game cannot run here: ' + message);
    },
    // Each different line once, below those already shown.
    notice(text) {
      const lines = page.notice.hidden ? [] : page.notice.textContent.split('\n');
      if (!lines.includes(text)) lines.push(text);
      page.notice.textContent = lines.join('\n');
      page.notice.hidden = false;
    },
    replayKept(fragment) {
      page.replayLink = linkTo(fragment);
      page.share.hidden = false;
    },
    copyInvite,
  },
};

function startGame() {
  if (!page.ready || page.started) return;
  page.started = true;
  page.start.hidden = true;
  document.getElementById('screen').focus();
  Module.callMain([]);
}
page.start.addEventListener('click', startGame);
window.addEventListener('keydown', (e) => {
  if (!page.started && !(e.altKey && e.code === 'Enter')) {
    e.preventDefault();
    startGame();
  }
});

// The whole site is kept by the worker, as one build: after one visit the game opens with no
// network. A newer build is kept beside it as a whole and takes over only where no game runs: at
// once on the title screen, else with "Play again".
function keepSite() {
  if (!('serviceWorker' in navigator)) return;
  let reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (reloading || !page.swapping) return;
    reloading = true;
    location.reload();
  });
  const offer = (registration) => {
    const waiting = registration.waiting;
    if (!waiting || !navigator.serviceWorker.controller) return;
    page.update = () => {
      page.swapping = true;
      waiting.postMessage('take-over');
    };
    if (!page.started) page.update();
  };
  navigator.serviceWorker.register('sw.js').then((registration) => {
    offer(registration);
    registration.addEventListener('updatefound', () => {
      const installing = registration.installing;
      if (!installing) return;
      installing.addEventListener('statechange', () => {
        if (installing.state === 'installed') offer(registration);
      });
    });
  }).catch((e) => console.warn('the site will not be kept for playing offline (' + e.message + ')'));
}
// A few seconds after the page is loaded: keeping the site fetches every file again, which must
// not slow the game's own start.
const kKeepSiteAfterMs = 3000;
if (document.readyState === 'complete') setTimeout(keepSite, kKeepSiteAfterMs);
else window.addEventListener('load', () => setTimeout(keepSite, kKeepSiteAfterMs));

if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  showProblem('This game needs WebAssembly, which this browser does not offer or has turned off.');
} else if (!AudioContextClass) {
  showProblem('This game needs Web Audio for its sounds, which this browser does not offer.');
} else {
  const script = document.createElement('script');
  script.src = 'vandrel.js';
  script.onerror = () => showProblem('The game could not be loaded. Please reload the page.');
  document.body.appendChild(script);
}
