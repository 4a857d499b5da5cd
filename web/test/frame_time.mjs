// A match's frame time in headless Chromium (SwiftShader: WebGL 2 drawn on the CPU), the game driving:
// level 0 at 1280x720, seed 12, after a warm-up. Prints one JSON line.
//   node web/test/frame_time.mjs [--site DIR] [--seconds S]
// The desktop build's figure for the same match: croptrain --seed 12 play --scene PlayArea --level 0
// --driver autopilot --size 1280x720 --frames 1200 --stats FILE (bench/README.md).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const site = option('--site', path.join(here, '..', '..', 'build', 'web', 'site'));
const seconds = Number(option('--seconds', 30));
const chromium = process.env.CHROMIUM || execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim();

const server = await serve(site, 0);
const profile = mkdtempSync(path.join(tmpdir(), 'croptrain-frames-'));
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic'];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, args: flags, userDataDir: profile, headless: true });
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
  await page.goto(`http://127.0.0.1:${server.address().port}/?seed=12&level=0&driver=autopilot`);
  const status = () => page.evaluate(() => (window.Module && Module.calledRun ? JSON.parse(Module.ccall('croptrain_status', 'string')) : null));
  for (let s = await status(); !s || s.scene !== 'PlayArea' || s.frames < 60; s = await status()) {
    await new Promise((r) => setTimeout(r, 250));
  }
  const load = loadavg()[0];
  const a = await status();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await status();
  const wall = Date.now() - t0;
  const frames = b.frames - a.frames;
  console.log(JSON.stringify({
    where: 'headless chromium, swiftshader', size: '1280x720', frames,
    frameMs: +(wall / frames).toFixed(2), workMs: +((b.workMs - a.workMs) / (b.workFrames - a.workFrames)).toFixed(2),
    gameSeconds: +(b.time - a.time).toFixed(1), loadAverage: +load.toFixed(2),
  }));
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
