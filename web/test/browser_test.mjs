// The browser build, played in headless Chromium the way players would: on a phone (390x844, touch, pixel
// ratio 3) with drags on the stick, and on a computer (1280x720) with the keys. Each run taps PLAY, plays
// a match to its end and banks the coins, pauses when the page is hidden, reloads and finds the coins and
// levels kept; the phone's save is then damaged in the storage and must be kept aside for a fresh start.
// A browser without WebGL 2 must get a line saying so. Any console error or WebGL error fails it.
//
//   node web/test/browser_test.mjs [--site DIR] [--screenshots DIR] [--only phone|desktop|nowebgl]
//
// Chromium is $CHROMIUM, else `chromium` on PATH. Prints one JSON line per run with its figures;
// CROPTRAIN_TEST_VERBOSE=1 prints the game's state now and then during the matches.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { site: path.join(here, '..', '..', 'build', 'web', 'site'), screenshots: '', only: '' };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '');
  if (!(key in options) || process.argv[i + 1] === undefined) {
    console.error(`browser_test: unknown option ${process.argv[i]} (--site DIR, --screenshots DIR, --only phone|desktop|nowebgl)`);
    process.exit(2);
  }
  options[key] = process.argv[i + 1];
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium: install it (scripts/setup) or name it in $CHROMIUM');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// What a player downloads, as a server compressing with gzip would send it.
function downloadSize(site) {
  let raw = 0;
  let gzip = 0;
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const file = path.join(dir, name);
      if (statSync(file).isDirectory()) walk(file);
      else {
        const bytes = readFileSync(file);
        raw += bytes.length;
        gzip += gzipSync(bytes, { level: 9 }).length;
      }
    }
  };
  walk(site);
  return { rawMB: +(raw / 1e6).toFixed(2), gzipMB: +(gzip / 1e6).toFixed(2) };
}

class Failure extends Error {}

function check(condition, what) {
  if (!condition) throw new Failure(what);
}

// One player's visit: a fresh browser profile, so the save starts empty.
async function play(chromium, url, run) {
  const profile = mkdtempSync(path.join(tmpdir(), 'croptrain-browser-'));
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile, headless: true });
  const problems = [];
  const figures = { run: run.name };
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      const text = m.text();
      if (m.type() === 'error' || /^WebGL: |\[\.WebGL-|GL_INVALID_|CONTEXT_LOST_WEBGL/.test(text)) {
        problems.push(`console.${m.type()}: ${text}`);
      }
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
    await page.setViewport(run.viewport);

    const status = () => page.evaluate(() => JSON.parse(Module.ccall('croptrain_status', 'string')));
    const buttons = () => page.evaluate(() => JSON.parse(Module.ccall('croptrain_buttons', 'string')));
    const rect = (name) => page.evaluate((n) => JSON.parse(Module.ccall('croptrain_rect', 'string', ['string'], [n])), name);
    const until = async (what, test, seconds) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        check(problems.length === 0, problems.join('\n'));
        const value = await test();
        if (value) return value;
        if (Date.now() > end) throw new Failure(`${run.name}: gave up waiting for ${what}`);
        await sleep(250);
      }
    };
    const press = async (name) => {
      const b = (await buttons()).find((x) => x.name === name);
      check(b, `${run.name}: no button ${name} to press`);
      await run.press(page, b.x + b.w / 2, b.y + b.h / 2);
    };
    const load = async () => {
      await page.goto(url, { waitUntil: 'load' });
      await until('the menu', async () => {
        const s = await page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall('croptrain_status', 'string') : ''));
        return s && JSON.parse(s).scene === 'Splash' && JSON.parse(s).frames > 20;
      }, 90);
      await until('the menu\'s buttons', async () => (await buttons()).some((b) => b.name === 'PlayButton'), 30);
    };
    // What the game committed has reached IndexedDB: one hand-over more than before, started after it.
    const saved = async () => {
      const before = await page.evaluate(() => {
        const done = CropTrainPage.sync.done;
        CropTrainPage.persist(false);
        return done;
      });
      await until('the save to reach the browser\'s storage',
        () => page.evaluate((n) => CropTrainPage.sync.done > n && !CropTrainPage.sync.busy, before), 30);
    };

    await load();
    if (options.screenshots) await page.screenshot({ path: path.join(options.screenshots, `web_${run.name}_menu.png`) });
    const start = await status();
    check(start.persistent, `${run.name}: the save is not on the browser's storage`);

    // PLAY, then the match.
    await press('PlayButton');
    await until('the match', async () => (await status()).scene === 'PlayArea', 60);
    await until('the stick area', () => rect('joyStickArea'), 60);
    const matchStart = await status();
    const wallStart = Date.now();
    let steered = false;
    let shot = false;
    let paused = false;
    let collected = false;
    let drive = 0;
    while (!collected) {
      check(Date.now() - wallStart < 300_000, `${run.name}: the match did not end within five minutes`);
      const shown = await buttons();
      const names = new Set(shown.map((b) => b.name));
      if (process.env.CROPTRAIN_TEST_VERBOSE && drive % 20 === 0) {
        console.log(run.name, JSON.stringify(await status()), [...names].join(' '));
      }
      if (names.has('HomeButton')) {
        figures.coinsBeforeCollect = (await status()).coins;
        await press('HomeButton');
        collected = true;
        break;
      }
      // The end's screens, a revive offer, an ad, and the pause panel the hidden page left up.
      for (const name of ['Sell_BTN_Obj', 'No', 'CloseAd', 'BT_Resume']) {
        if (names.has(name)) {
          await press(name);
          break;
        }
      }
      const area = await rect('joyStickArea');
      if (area) {
        const axes = await run.drive(page, area, drive++);
        steered = steered || Math.hypot(axes[0], axes[1]) > 0.3;
      }
      const s = await status();
      if (!shot && s.scene === 'PlayArea' && s.time - matchStart.time > 8) {
        if (options.screenshots) await page.screenshot({ path: path.join(options.screenshots, `web_${run.name}_match.png`) });
        figures.frameMs = +(((Date.now() - wallStart) / Math.max(1, s.frames - matchStart.frames))).toFixed(1);
        shot = true;
      }
      // Hidden, the game stands still and saves; shown again, it goes on.
      if (!paused && area && s.scene === 'PlayArea' && s.time - matchStart.time > 2) {
        await run.release(page);
        await page.evaluate(() => {
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          Object.defineProperty(document, 'hidden', { value: true, configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        });
        const hidden = await status();
        check(hidden.paused, `${run.name}: the game did not pause when the page was hidden`);
        await sleep(1500);
        const still = await status();
        check(still.frames === hidden.frames && still.time === hidden.time,
          `${run.name}: frames ran while the page was hidden (${hidden.frames} -> ${still.frames})`);
        await page.evaluate(() => {
          delete document.visibilityState;
          delete document.hidden;
          document.dispatchEvent(new Event('visibilitychange'));
        });
        await until('the game to resume', async () => {
          const s2 = await status();
          return !s2.paused && s2.frames > still.frames;
        }, 10);
        paused = true;
      }
    }
    await run.release(page);
    check(steered, `${run.name}: the stick never moved under the ${run.input}`);
    check(paused, `${run.name}: the match ended before the pause could be tried`);
    // Going home may show an interstitial first, closable after a while.
    await until('the menu after COLLECT', async () => {
      const shown = await buttons();
      if (shown.some((b) => b.name === 'CloseAd')) await press('CloseAd');
      return (await status()).scene === 'Splash' && shown.some((b) => b.name === 'PlayButton') &&
        !(await rect('AdContent'));
    }, 60);
    const after = await status();
    figures.matchCoins = after.coins - start.coins;
    check(after.coins >= figures.coinsBeforeCollect, `${run.name}: COLLECT lost coins`);

    // A rewarded video in the menu pays 500: the coins surely change before the reload.
    // The video may still be loading after a match ("Video Ad Not Available"): ask again until one plays.
    let asked = 0;
    await until('the rewarded video to pay', async () => {
      const s = await status();
      if (s.coins >= after.coins + 500) return true;
      if (!(await rect('AdContent')) && asked++ % 12 === 0) await press('FreeCoinsButton');
      return false;
    }, 90);
    await until('the menu after the video', async () => (await buttons()).some((b) => b.name === 'PlayButton'), 30);
    await saved();
    const kept = await status();

    if (run.secondTab) {
      // A second tab of the game leaves the save to the first and says so.
      const other = await browser.newPage();
      await other.setViewport(run.viewport);
      await other.goto(url, { waitUntil: 'load' });
      const said = await other.waitForFunction(() => {
        const m = document.getElementById('message');
        return m.style.display === 'flex' && m.textContent;
      }, { timeout: 60_000 }).then((h) => h.jsonValue());
      check(/another tab/.test(said), `${run.name}: a second tab said "${said}"`);
      await other.close();
      await page.bringToFront();
      figures.secondTab = said.trim();
    }

    await load();
    const back = await status();
    check(back.coins === kept.coins, `${run.name}: ${kept.coins} coins before the reload, ${back.coins} after`);
    check(back.level === kept.level && back.levelsCompleted === kept.levelsCompleted,
      `${run.name}: level ${kept.level} (${kept.levelsCompleted} completed) before the reload, ` +
      `${back.level} (${back.levelsCompleted}) after`);
    Object.assign(figures, { coins: back.coins, level: back.level, levelsCompleted: back.levelsCompleted,
      matchSeconds: +((Date.now() - wallStart) / 1000).toFixed(0) });

    if (run.damageSave) {
      // A save the storage hands back damaged is kept aside, and the game starts afresh.
      // Both the file and its write-ahead log: the log alone may hold every page of so small a save.
      await page.evaluate(() => new Promise((resolve, reject) => {
        for (const name of FS.readdir(CropTrainPage.saveFolder)) {
          if (name === 'save.db' || name === 'save.db-wal') {
            FS.writeFile(CropTrainPage.saveFolder + '/' + name, 'not a database, whatever it once was');
          }
        }
        FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
      }));
      await load();
      const fresh = await status();
      const files = await page.evaluate(() => FS.readdir(CropTrainPage.saveFolder));
      check(files.some((f) => f.startsWith('save.db.corrupt-')),
        `${run.name}: the damaged save was not kept aside (${files.join(' ')})`);
      check(fresh.persistent && fresh.coins === start.coins,
        `${run.name}: after a damaged save the game did not start fresh (${JSON.stringify(fresh)})`);
      figures.damagedSave = 'kept aside, fresh start';
    }
    check(problems.length === 0, problems.join('\n'));
    return figures;
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// The phone: drags on the stick, a new one every few polls, turning as a player steering round a field.
const phone = {
  name: 'phone',
  input: 'finger',
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  damageSave: true,
  held: false,
  async press(page, x, y) {
    await page.touchscreen.tap(x, y);
  },
  async drive(page, area, step) {
    const cx = area.x + area.w / 2;
    const cy = area.y + area.h * 0.6;
    const angle = (step % 12) * (Math.PI / 6);
    if (!this.held) {
      await page.touchscreen.touchStart(cx, cy);
      this.held = true;
    }
    await page.touchscreen.touchMove(cx + Math.sin(angle) * 60, cy - Math.cos(angle) * 60);
    await sleep(200);
    const s = await page.evaluate(() => JSON.parse(Module.ccall('croptrain_status', 'string')));
    if (step % 6 === 5) {
      await this.release(page);
    }
    return s.stick;
  },
  async release(page) {
    if (this.held) {
      await page.touchscreen.touchEnd();
      this.held = false;
    }
  },
};

// The computer: the mouse for buttons, the keys for driving (ahead, with turns either way).
const desktop = {
  name: 'desktop',
  input: 'keys',
  viewport: { width: 1280, height: 720, deviceScaleFactor: 1 },
  secondTab: true,
  down: [],
  async press(page, x, y) {
    await page.mouse.click(x, y);
  },
  async drive(page, _area, step) {
    const want = ['KeyW', ['KeyA', '', 'KeyD', ''][Math.floor(step / 4) % 4]].filter(Boolean);
    for (const key of this.down.filter((k) => !want.includes(k))) await page.keyboard.up(key);
    for (const key of want.filter((k) => !this.down.includes(k))) await page.keyboard.down(key);
    this.down = want;
    await sleep(200);
    const s = await page.evaluate(() => JSON.parse(Module.ccall('croptrain_status', 'string')));
    return s.stick;
  },
  async release(page) {
    for (const key of this.down) await page.keyboard.up(key);
    this.down = [];
  },
};

// A browser without WebGL gets the page's line in place of the game, and the game is not even fetched.
async function noWebGl(chromium, url) {
  const profile = mkdtempSync(path.join(tmpdir(), 'croptrain-browser-'));
  const args = ['--headless=new', '--disable-3d-apis', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, args, userDataDir: profile, headless: true });
  try {
    const page = await browser.newPage();
    const fetched = [];
    page.on('request', (r) => fetched.push(path.basename(new URL(r.url()).pathname)));
    await page.goto(url, { waitUntil: 'load' });
    const said = await page.$eval('#message', (m) => (m.style.display === 'flex' ? m.textContent.trim() : ''));
    check(/WebGL 2/.test(said), `no WebGL: the page said "${said}"`);
    check(!fetched.includes('croptrain.wasm') && !fetched.includes('croptrain.js'),
      `no WebGL: the game was fetched anyway (${fetched.join(' ')})`);
    return { run: 'no WebGL', said };
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const chromium = findChromium();
const server = await serve(options.site, 0);
const url = `http://127.0.0.1:${server.address().port}/?ad-video-seconds=1`;
let failed = false;
try {
  console.log(JSON.stringify({ download: downloadSize(options.site), chromium }));
  if (!options.only || options.only === 'nowebgl') {
    try {
      console.log(JSON.stringify(await noWebGl(chromium, url)));
    } catch (e) {
      failed = true;
      console.error(`browser_test: no WebGL: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
    }
  }
  for (const run of [phone, desktop]) {
    if (options.only && options.only !== run.name) continue;
    const t0 = Date.now();
    try {
      const figures = await play(chromium, url, run);
      console.log(JSON.stringify({ ...figures, seconds: Math.round((Date.now() - t0) / 1000) }));
    } catch (e) {
      failed = true;
      console.error(`browser_test: ${run.name}: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
    }
  }
} finally {
  server.close();
}
process.exit(failed ? 1 : 0);
