// The web build beside the desktop program, one run of each, side by side: the download's size
// (as served compressed), the time from start to the first drawn frame, and the frame time and
// the CPU per frame of a few seconds of the salon at phone size (390 x 844 at 2x), the page in
// Debian's headless chromium (WebGL 2 on SwiftShader), the program in a window under Xvfb (Mesa's
// llvmpipe). Both draw on the CPU here: the ratios say more than the milliseconds.
//   usage: node bench/web_bench.mjs [BUILD_WEB_APP_FOLDER] [DESKTOP_PROGRAM] [SECONDS]
import { spawn, execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { gzipSync, brotliCompressSync, constants } from 'node:zlib';
import { join, dirname } from 'node:path';
import { tmpdir } from 'node:os';
import { fileURLToPath } from 'node:url';
import { Browser } from '../tests/web/cdp.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const appDir = process.argv[2] || join(root, 'build-web', 'app');
const program = process.argv[3] || join(root, 'build', 'app', 'salon');
const seconds = Number(process.argv[4] || 5);
const W = 390, H = 844, RATIO = 2;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const TICK = 100; // clock ticks a second of /proc's times (Linux's USER_HZ)

// CPU seconds of a process and all its descendants.
function treeCpu(pid) {
  const kids = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const f = readFileSync(`/proc/${d}/stat`, 'utf8');
      const rest = f.slice(f.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(rest[1]);
      if (!kids.has(ppid)) kids.set(ppid, []);
      kids.get(ppid).push({ pid: Number(d), cpu: (Number(rest[11]) + Number(rest[12])) / TICK });
    } catch { /* gone */ }
  }
  let total = 0;
  const walk = (p) => { for (const k of kids.get(p) || []) { total += k.cpu; walk(k.pid); } };
  try { const f = readFileSync(`/proc/${pid}/stat`, 'utf8'); const rest = f.slice(f.lastIndexOf(')') + 2).split(' '); total += (Number(rest[11]) + Number(rest[12])) / TICK; } catch { /* gone */ }
  walk(pid);
  return total;
}

function pct(sorted, f) { return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(f * sorted.length))] : NaN; }

function downloadSize() {
  let raw = 0, gz = 0, br = 0;
  for (const f of ['index.html', 'salon-page.js', 'salon-page.css', 'salon.js', 'salon.wasm', 'salon.data']) {
    const b = readFileSync(join(appDir, f));
    raw += b.length;
    gz += gzipSync(b, { level: 9 }).length;
    br += brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, gz, br };
}

async function browserRun() {
  const server = await new Promise((resolve, reject) => {
    const child = spawn('python3', [join(root, 'web', 'serve.py'), '--port', '0', appDir], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.stdout.on('data', (d) => { const m = /serve: (\S+)/.exec(String(d)); if (m) resolve({ child, url: m[1] }); });
    child.on('exit', reject);
  });
  const browser = await Browser.launch({ width: W, height: H });
  try {
    const page = await browser.newPage();
    await page.send('Page.enable');
    await page.send('Emulation.setDeviceMetricsOverride', { width: W, height: H, deviceScaleFactor: RATIO, mobile: true });
    await page.goto(`${server.url}?mute=1`);
    await page.eval('salon.ready');
    const first = await page.eval('salon.firstFrameMs');
    await sleep(1000);
    const cpu0 = treeCpu(browser.child.pid);
    const frames = await page.eval(`new Promise((done) => { const t = []; const end = performance.now() + ${seconds * 1000};
      const f = (now) => { t.push(now); if (now < end) requestAnimationFrame(f); else done(t); }; requestAnimationFrame(f); })`);
    const cpu = treeCpu(browser.child.pid) - cpu0;
    const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    return { first, p50: pct(gaps, 0.5), p90: pct(gaps, 0.9), frames: gaps.length, cpuPerFrame: (cpu * 1000) / gaps.length };
  } finally {
    await browser.close();
    server.child.kill();
  }
}

async function desktopRun() {
  const work = mkdtempSync(join(tmpdir(), 'salon-bench-'));
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', `${W * RATIO}x${H * RATIO}x24`, '-nolisten', 'tcp'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const display = await new Promise((r) => xvfb.stdout.once('data', (d) => r(':' + String(d).trim())));
  try {
    const start = process.hrtime.bigint();
    const game = spawn(program, ['--save-dir', join(work, 'save'), '--mute', '--width', String(W * RATIO), '--height', String(H * RATIO),
      '--stats', '--exec', 'state'], { env: { ...process.env, DISPLAY: display }, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    const first = await new Promise((resolve) => game.stdout.on('data', (d) => {
      if (!out) resolve(Number(process.hrtime.bigint() - start) / 1e6);
      out += d;
    }));
    await sleep(1000);
    const cpu0 = treeCpu(game.pid);
    const before = out.length;
    await sleep(seconds * 1000);
    const cpu = treeCpu(game.pid) - cpu0;
    game.kill('SIGTERM'); // SDL turns it into the window's close
    await new Promise((r) => game.on('exit', r));
    const stats = out.slice(before);
    const num = (re) => { const m = re.exec(stats); return m ? Number(m[1]) : NaN; };
    const frames = num(/(\d+) frames/);
    return { first, p50: num(/p50[^\d]*([\d.]+)/), p90: num(/p90[^\d]*([\d.]+)/), frames, stats,
      cpuPerFrame: (cpu * 1000) / (frames * seconds / (seconds + 1 + first / 1000)) };
  } finally {
    xvfb.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

const size = downloadSize();
const web = await browserRun();
const desk = await desktopRun();
const f = (x, d = 1) => (Number.isFinite(x) ? x.toFixed(d) : '?');
console.log(`load average: ${readFileSync('/proc/loadavg', 'utf8').trim()}`);
console.log(`download: ${(size.raw / 1e6).toFixed(2)} MB as built, ${(size.gz / 1e6).toFixed(2)} MB gzip -9, ${(size.br / 1e6).toFixed(2)} MB brotli 11`);
console.log('| | headless chromium (WebGL 2, SwiftShader) | desktop window, Xvfb (GL 3.3, llvmpipe) | browser / desktop |');
console.log('|---|---|---|---|');
console.log(`| start to first drawn frame | ${f(web.first, 0)} ms | ${f(desk.first, 0)} ms | ${f(web.first / desk.first, 2)} |`);
console.log(`| frame time p50 | ${f(web.p50)} ms | ${f(desk.p50)} ms | ${f(web.p50 / desk.p50, 2)} |`);
console.log(`| frame time p90 | ${f(web.p90)} ms | ${f(desk.p90)} ms | ${f(web.p90 / desk.p90, 2)} |`);
console.log(`| CPU per frame (all processes) | ${f(web.cpuPerFrame)} ms | ${f(desk.cpuPerFrame)} ms | ${f(web.cpuPerFrame / desk.cpuPerFrame, 2)} |`);
if (!Number.isFinite(desk.p50)) console.log('desktop --stats said:\n' + desk.stats);
