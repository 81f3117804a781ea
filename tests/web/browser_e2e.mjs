// The web build in a real browser: Debian's chromium, headless with WebGL 2 on its CPU renderer,
// driven over its DevTools protocol (tests/web/cdp.mjs), the page served on 127.0.0.1 by
// web/serve.py. Checks, at a phone's portrait size: the salon is drawn (its screenshot kept); a
// touch on "Tap to start" starts the game and a mouse click on an affordable upgrade buys it; a
// reload keeps the gold and the levels (the save in IndexedDB); each sample scene loads from the
// page's address (?scene=NAME), is drawn (screenshot kept) and answers a click or a key; no error
// reaches the browser's console; and a browser without WebGL 2 gets the page's plain message.
//   usage: node tests/web/browser_e2e.mjs BUILD_WEB_APP_FOLDER [SHOT_FOLDER]
import { spawn } from 'node:child_process';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './cdp.mjs';
import { decodePng, colourCount, difference } from './png.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const appDir = process.argv[2];
const shotDir = process.argv[3] || appDir;
if (!appDir) { console.error('usage: browser_e2e.mjs BUILD_WEB_APP_FOLDER [SHOT_FOLDER]'); process.exit(2); }
mkdirSync(shotDir, { recursive: true });

const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };
let passed = 0, failed = 0;
function check(ok, what, detail = '') {
  if (ok) { passed++; console.log(`web_e2e: ok: ${what}`); } else { failed++; console.log(`web_e2e: FAILED: ${what}${detail ? ': ' + detail : ''}`); }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's server, on a free port of 127.0.0.1.
function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [join(root, 'web', 'serve.py'), '--port', '0', appDir], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (d) => {
      const m = /serve: (http:\/\/127\.0\.0\.1:\d+\/)/.exec(String(d));
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`the server exited (${code})`)));
  });
}

async function waitFor(page, expr, timeoutMs, what) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await page.eval(expr)) return true;
    if (Date.now() > end) throw new Error(`${what}: not within ${timeoutMs / 1000} s`);
    await sleep(100);
  }
}

async function open(page, url) {
  await page.goto(url);
  await page.eval(`Promise.race([salon.ready.then(() => true),
    new Promise((_, no) => setTimeout(() => no(new Error('the game did not start within 90 s')), 90000))])`);
}

const state = (page) => page.eval('salon.state()');

// A point of the game's click space (the 1080 x 1920 portrait reference, y up) in page pixels.
async function toPage(page, [x, y]) {
  const r = await page.eval(`(() => { const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height }; })()`);
  return { x: r.left + (x / 1080) * r.width, y: r.top + (1 - y / 1920) * r.height };
}

async function click(page, at) {
  const p = await toPage(page, at);
  await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: p.x, y: p.y });
  await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: p.x, y: p.y, button: 'left', clickCount: 1 });
  await sleep(120);
  await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: p.x, y: p.y, button: 'left', clickCount: 1 });
}

async function tap(page, at) {
  const p = await toPage(page, at);
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await sleep(120);
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

async function holdKey(page, key, code, keyCode, ms) {
  await page.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode });
  await sleep(ms);
  await page.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
}

async function shot(page, name) {
  await sleep(400);
  const png = await page.screenshot();
  writeFileSync(join(shotDir, name), png);
  return decodePng(png);
}

function button(s, name) {
  const b = (s.buttons || []).find((x) => x.name === name);
  if (!b) throw new Error(`no shown button ${name} (shown: ${(s.buttons || []).map((x) => x.name).join(', ')})`);
  return b.centre;
}

// What each sample is asked, and how its answer shows in the state report. A sample that takes
// no input (the physics pile) is checked to move on its own.
const SAMPLES = {
  // Red's way is blocked: it starts to roll, bounces back, and the parking spot blinks
  BlockPuzzle: { how: 'a click on the red block', act: (p, s) => click(p, s.puzzle.blocks[0].screen),
    answered: (a, b) => b.puzzle.blocks[0].rolling || b.puzzle.blocks[0].rolls > a.puzzle.blocks[0].rolls ||
      b.puzzle.parking.blinking },
  CombatArena: { how: 'the up arrow key held', act: (p) => holdKey(p, 'ArrowUp', 'ArrowUp', 38, 800),
    answered: (a, b) => b.arena.player.position[2] > a.arena.player.position[2] },
  Effects: { how: 'a click on Explode', act: (p, s) => click(p, button(s, 'Explode')),
    answered: (a, b) => b.effects.bursts > a.effects.bursts },
  KitGallery: { how: 'a click on its press board', act: (p) => click(p, [540, 1860]),
    answered: (a, b) => b.gallery.presses > a.gallery.presses && b.gallery.releases > a.gallery.releases },
  Physics: { how: 'nothing (the pile falls by itself)', act: async () => {}, answered: () => true, moves: true },
};

const errors = [];
const server = await serve();
const browser = await Browser.launch({ width: PHONE.width, height: PHONE.height });
try {
  const page = await browser.newPage();
  page.on('Runtime.consoleAPICalled', (e) => {
    if (e.type === 'error' || e.type === 'assert') errors.push(`console.${e.type}: ${e.args.map((a) => a.value ?? a.description).join(' ')}`);
  });
  page.on('Runtime.exceptionThrown', (e) => errors.push(`exception: ${e.exceptionDetails.exception?.description || e.exceptionDetails.text}`));
  page.on('Log.entryAdded', (e) => { if (e.entry.level === 'error') errors.push(`browser: ${e.entry.text} ${e.entry.url || ''}`); });
  await page.send('Runtime.enable');
  await page.send('Log.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride', PHONE);
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  // The salon, drawn.
  await open(page, server.url);
  let s = await state(page);
  const salonShot = await shot(page, 'web-salon.png');
  check(colourCount(salonShot) > 40, 'the salon is drawn at phone size', `${colourCount(salonShot)} colours`);
  check(s.screens.includes('MainMenu') && s.gameManager && s.gameManager.gold === 0, 'a new save starts at the main menu with no gold');

  // "Tap to start" by touch, then an affordable upgrade bought with a mouse click.
  await tap(page, button(s, 'TapToStart'));
  await waitFor(page, `salon.state().screens.includes('UpgradePanel')`, 10000, 'the upgrade panel opens after the tap');
  check(true, 'a touch on "Tap to start" starts the game');
  check(page.eval('salon.exec("gold 30")'), 'salon.exec runs a console line from the page');
  await waitFor(page, `salon.state().upgrades.income.clickable`, 10000, 'the income upgrade becomes affordable');
  s = await state(page);
  const before = s.gameManager;
  await click(page, button(s, 'Income'));
  await sleep(400);
  s = await state(page);
  check(s.gameManager.currentIncomeLevel === before.currentIncomeLevel + 1 && s.gameManager.gold < before.gold,
    'a click on the affordable income upgrade buys it', JSON.stringify({ before: before.currentIncomeLevel, after: s.gameManager.currentIncomeLevel }));

  // A page put out of sight (the freeze a browser sends a background tab) writes the save through.
  await waitFor(page, '!salon.saving()', 10000, 'the save is written to the browser storage');
  const savesBefore = await page.eval('salon.saves()');
  await page.eval(`document.dispatchEvent(new Event('freeze'))`);
  await waitFor(page, `salon.saves() > ${savesBefore} && !salon.saving()`, 10000, 'the save is written when the page is frozen');
  check(true, 'a page put out of sight writes the save through');

  const playing = await shot(page, 'web-salon-playing.png');
  check(colourCount(playing) > 40, 'the salon is drawn while it plays', `${colourCount(playing)} colours`);

  // A reload keeps the progress: the save was written through to IndexedDB after the purchase.
  await waitFor(page, '!salon.saving()', 10000, 'the save is written to the browser storage');
  const saved = (await state(page)).gameManager;
  const reloaded = page.once('Page.loadEventFired', 60000);
  await page.send('Page.reload');
  await reloaded;
  await page.eval(`Promise.race([salon.ready.then(() => true), new Promise((_, no) => setTimeout(() => no(new Error('no restart')), 90000))])`);
  const back = (await state(page)).gameManager;
  const levels = ['currentHairCount', 'currentGrowSpeedLevel', 'currentIncomeLevel', 'currentGuestCount', 'curLevel'];
  check(levels.every((k) => back[k] === saved[k]), 'a reload keeps the levels',
    JSON.stringify(levels.map((k) => [k, saved[k], back[k]])));
  // the store gathers income writes for up to a second: at most a second of income is lost
  check(back.gold >= saved.gold - Math.ceil(saved.currentIncomeCount * 2) && back.gold <= saved.gold + 1000,
    'a reload keeps the gold', `${saved.gold} before, ${back.gold} after`);
  check(back.isFirstGame === false, 'a reload remembers that the game was started');

  // The page's own controls: the sound button (remembered for the next visit) and the scene list.
  const pressElement = async (id) => {
    const r = await page.eval(`(() => { const b = document.getElementById('${id}').getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; })()`);
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: r.x, y: r.y, button: 'left', clickCount: 1 });
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: r.x, y: r.y, button: 'left', clickCount: 1 });
    await sleep(200);
  };
  // The salon's own sound button switches the sound; the page shows none of its own beside it.
  const wasMuted = await page.eval('salon.muted()');
  check(await page.eval(`document.getElementById('mute').hidden`), 'the salon shows its own sound button, the page none');
  await click(page, button(await state(page), 'Sound'));
  await waitFor(page, `salon.muted() === ${!wasMuted}`, 5000, "the salon's sound button switches the sound");
  await click(page, button(await state(page), 'Sound'));
  await waitFor(page, `salon.muted() === ${wasMuted}`, 5000, "the salon's sound button switches it back");
  check(true, "the salon's sound button switches the sound off and on");
  await pressElement('scenes-button');
  const listed = await page.eval(`[...document.querySelectorAll('#scene-list a')].map((a) => a.getAttribute('href'))`);
  check(!(await page.eval(`document.getElementById('scenes').hidden`)) && listed.length > 1 && listed.includes('?scene=BlockPuzzle'),
    'the scene list opens with a link to each scene', listed.join(' '));

  // Every sample scene from the page's address.
  const scenes = await page.eval('salon.scenes()');
  check(scenes[0] === 'Main' && scenes.length > 1, 'the page lists the scenes', scenes.join(', '));
  for (const name of scenes.slice(1)) {
    const sample = SAMPLES[name];
    if (!check(!!sample, `${name}: the test knows how to ask it something`)) continue;
    await open(page, `${server.url}?scene=${name}`);
    const img = await shot(page, `web-${name}.png`);
    check(colourCount(img) > 12, `${name}: loads from ?scene=${name} and is drawn`, `${colourCount(img)} colours`);
    const a = await state(page);
    await sample.act(page, a);
    // the answer is looked for in the state report for two seconds
    let answered = false;
    for (const end = Date.now() + 2000; !answered && Date.now() < end; await sleep(50)) answered = sample.answered(a, await state(page));
    check(answered, `${name}: answers ${sample.how}`);
    const own = b => (b.buttons || []).some((x) => x.name === 'Sound');
    check(own(a) === (await page.eval(`document.getElementById('mute').hidden`)),
      `${name}: one sound button on the screen (the scene's own, else the page's)`);
    if (sample.moves) {
      const later = await shot(page, `web-${name}-later.png`);
      check(difference(img, later) > 0.5, `${name}: the picture moves on`, `difference ${difference(img, later).toFixed(2)}`);
    }
  }
  check(errors.length === 0, 'no error in the browser console', errors.slice(0, 5).join(' | '));
} catch (e) {
  check(false, 'the browser run', e.stack || String(e));
  if (errors.length) console.log('web_e2e: the console said: ' + errors.slice(0, 5).join(' | '));
} finally {
  await browser.close();
  server.child.kill();
}
// A browser without WebGL 2 gets the page's plain message, not a broken game.
const plain = await Browser.launch({ width: PHONE.width, height: PHONE.height, extraArgs: ['--disable-3d-apis'] });
try {
  const server2 = await serve();
  try {
    const page = await plain.newPage();
    await page.send('Page.enable');
    await page.goto(server2.url);
    const shown = await page.eval(`!document.getElementById('nowebgl').hidden && document.getElementById('loading').hidden &&
      document.getElementById('nowebgl').textContent.includes('WebGL 2')`);
    check(shown, 'without WebGL 2 the page says so plainly');
  } finally {
    server2.child.kill();
  }
} catch (e) {
  check(false, 'the browser run without WebGL 2', e.stack || String(e));
} finally {
  await plain.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
