// The game's page: checks for WebGL 2, shows the loading progress, passes the page's address on
// to the program (?scene=NAME, ?mute=1, ?fps=N), offers a sound button (where the scene has none of
// its own) and the scene list, and
// gives the page's script `salon.exec(line)`, `salon.state()` and `salon.scenes()`.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);

  function hasWebGL2() {
    try { return !!document.createElement('canvas').getContext('webgl2'); } catch (e) { return false; }
  }
  if (!hasWebGL2()) {
    $('loading').hidden = true;
    $('nowebgl').hidden = false;
    window.salon = { error: 'no WebGL 2' };
    return;
  }

  var args = [];
  var scene = params.get('scene');
  if (scene) args.push('--scene', scene);
  if (params.get('mute') === '1') args.push('--mute');
  if (params.get('fps')) args.push('--max-fps', params.get('fps'));
  if (params.get('debug') === '1') args.push('--debug');

  var readyResolve, readyReject;
  var ready = new Promise(function (resolve, reject) { readyResolve = resolve; readyReject = reject; });
  function fail(text) {
    $('loading').hidden = true;
    $('failed').textContent = text;
    $('failed').hidden = false;
    readyReject(new Error(text));
  }

  var canvas = $('canvas');
  // a lost WebGL context cannot be brought back by the game: say so rather than freeze
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); fail('The graphics were lost; reload the page.'); });

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    // The program's own lines: its errors as errors, the rest (warnings, refused commands) as warnings.
    printErr: function (text) { (/^\[(error|critical)\]/.test(text) ? console.error : console.warn)(text); },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) $('progress').style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
      if (text) $('status').textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
    },
    salonStarted: function () {
      // milliseconds from the page's start to the game's first drawn frame
      window.salon.firstFrameMs = performance.now();
      started = true;
      $('loading').hidden = true;
      // the page's sound button where the scene shows no sound button of its own (the salon does)
      var own = (window.salon.state().buttons || []).some(function (b) { return b.name === 'Sound'; });
      $('mute').hidden = own;
      $('scenes-button').hidden = false;
      showMuted();
      canvas.focus();
      readyResolve(window.salon);
    },
    salonEnded: function () { console.log('salon: the game has ended'); },
    onAbort: function (what) { fail('The game stopped: ' + what); },
  };
  window.Module.setStatus('Downloading…');

  function call(name, ret, types, values) { return Module.ccall(name, ret, types, values); }
  window.salon = {
    ready: ready,
    // One console line, as --exec takes it; true when every piece ran.
    exec: function (line) { return call('salon_exec', 'number', ['string'], [String(line)]) === 1; },
    // The state report (what --state prints), as an object.
    state: function () { var t = call('salon_state', 'string', [], []); return t ? JSON.parse(t) : null; },
    scenes: function () { return call('salon_scenes', 'string', [], []).split('\n').filter(Boolean); },
    setMuted: function (on) { call('salon_set_muted', null, ['number'], [on ? 1 : 0]); showMuted(); },
    muted: function () { return call('salon_muted', 'number', [], []) === 1; },
    // Whether the save is being written to the browser's storage (tests wait until it is not).
    saving: function () { return !!(Module.salonSaving && Module.salonSaving()); },
    // How many times the save was written through to the browser's storage.
    saves: function () { return Module.salonSaves || 0; },
  };

  // Out of sight, the browser stops calling the game's frames; the save is made durable first.
  var started = false;
  function hidden() { if (started) call('salon_hidden', null, [], []); }
  document.addEventListener('visibilitychange', function () { if (document.hidden) hidden(); });
  window.addEventListener('pagehide', hidden);
  document.addEventListener('freeze', hidden);

  function showMuted() {
    var m = window.salon.muted();
    $('mute').textContent = m ? '🔇' : '🔊';
    $('mute').setAttribute('aria-label', m ? 'Sound on' : 'Sound off');
  }
  $('mute').addEventListener('click', function () {
    window.salon.setMuted(!window.salon.muted());  // remembered with the save, as the game's own button
    canvas.focus();
  });
  $('scenes-button').addEventListener('click', function () {
    var list = $('scene-list');
    if (!list.children.length) {
      window.salon.scenes().forEach(function (name) {
        var a = document.createElement('a');
        a.href = '?scene=' + encodeURIComponent(name);
        a.textContent = name === 'Main' ? 'Salon' : name;
        if (name === (scene || 'Main')) a.className = 'current';
        var li = document.createElement('li');
        li.appendChild(a);
        list.appendChild(li);
      });
    }
    $('scenes').hidden = !$('scenes').hidden;
  });

  var script = document.createElement('script');
  script.src = 'salon.js';
  script.onerror = function () { fail('The game could not be downloaded.'); };
  document.body.appendChild(script);
})();
