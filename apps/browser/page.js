// The page around the game: the still title screen until the first click or key (browsers start
// no sound before one), full screen, the closing screen after "Terminate Game", and plain words
// where the browser lacks what the game needs or will not keep its settings.
'use strict';

const page = {
  start: document.getElementById('start'),
  prompt: document.getElementById('start-prompt'),
  closing: document.getElementById('closing'),
  problem: document.getElementById('problem'),
  problemText: document.getElementById('problem-text'),
  notice: document.getElementById('notice'),
  stage: document.getElementById('stage'),
  ready: false,
  started: false,
};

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
document.getElementById('again').addEventListener('click', () => location.reload());

const AudioContextClass = window.AudioContext || window.webkitAudioContext;

// The page's side of the game's glue (page_glue.js, web_glue.js): Emscripten's own settings, and
// Module.vandrelPage, what the game asks of the page.
var Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized() {
    page.ready = true;
    page.prompt.textContent = 'Click or press a key to play';
  },
  vandrelPage: {
    closed() {
      page.closing.hidden = false;
    },
    fatal(message) {
      showProblem('The game cannot run here: ' + message);
    },
    notice(text) {
      page.notice.textContent = text;
      page.notice.hidden = false;
    },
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
