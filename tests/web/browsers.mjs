// The browser engines that the page's test and its timing drive, all of
// them Debian's and none downloaded, behind one small page interface:
//   chromium  Debian's chromium (on PATH, or named by CHROMIUM), headless,
//             through puppeteer-core over the DevTools protocol;
//   firefox   Debian's firefox-esr (on PATH, or named by FIREFOX), headless,
//             through puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver
//             (webkit2gtk-driver) and selenium-webdriver. It opens a window,
//             so it runs on a display: under xvfb-run in the tests.
// puppeteer-core and selenium-webdriver come from the node_modules folder
// given, where npm ci put them. A page has:
//   goto(url), reload(), close()
//   evaluate(fn, arg)   fn run in the page, its result back (awaited)
//   click(selector)     a click on the element, as the mouse gives one
//   press(key)          'Tab' or 'Enter' to the focused element
//   setFile(selector, path)   a file chosen in a file field
//   download(selector)  { name, bytes } of the file that clicking it saves
//   screenshot(path)
//   dark()              the page shown as a system that asks for a dark
//                       scheme shows it; false where the driver cannot
// Every file a page saves lands in the folder that launch is given, which
// download reads and empties again.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

const onPath = (name) =>
  execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
const required = (modules, name) => createRequire(join(resolve(modules), 'package.json'))(name);
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The one file that a click has saved in folder, once no part of a
// download is left there: its name and bytes, and it is removed.
async function saved(folder) {
  const unfinished = (name) => name.endsWith('.part') || name.endsWith('.crdownload');
  for (let waited = 0; waited < 20000; waited += 50) {
    await pause(50);
    const names = readdirSync(folder, { withFileTypes: true })
      .filter((entry) => entry.isFile() && !entry.name.startsWith('.')).map((entry) => entry.name);
    if (names.length === 0 || names.some(unfinished)) continue;
    await pause(100); // a file placed to hold the name, before its bytes move in
    if (readdirSync(folder).some(unfinished)) continue;
    const file = join(folder, names[0]);
    const bytes = readFileSync(file);
    rmSync(file);
    return { name: names[0], bytes };
  }
  throw new Error('the download never arrived');
}

// The page's viewport set to width by height. Over WebDriver BiDi,
// puppeteer-core sends the viewport and a screen orientation together; a
// Firefox ESR older than 141 (Debian 12's own release has 140) knows no
// emulation.setScreenOrientationOverride and refuses that one, while the
// viewport, sent beside it, still takes: then it is waited for.
async function sized(page, width, height) {
  try {
    await page.setViewport({ width, height });
    return;
  } catch (error) {
    if (!/setScreenOrientationOverride/.test(error.message)) throw error;
  }
  const size = () => page.evaluate(() => [innerWidth, innerHeight]);
  for (let waited = 0; waited < 10000; waited += 50) {
    const [w, h] = await size();
    if (w === width && h === height) return;
    await pause(50);
  }
  throw new Error(`the viewport is ${await size()}, not ${width},${height}`);
}

// Chromium and Firefox, both through puppeteer-core.
async function puppeteerBrowser(engine, modules, downloads) {
  const puppeteer = required(modules, 'puppeteer-core');
  const options = engine === 'chromium'
    ? {
      browser: 'chrome',
      executablePath: process.env.CHROMIUM || onPath('chromium'),
      // Its sandbox cannot start as root or without user namespaces, and the
      // page is our own; without the rest, Chromium keeps calling hosts
      // that a closed network refuses.
      args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      downloadBehavior: { policy: 'allow', downloadPath: downloads },
    }
    : {
      browser: 'firefox',
      executablePath: process.env.FIREFOX || onPath('firefox-esr'),
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
      },
    };
  const browser = await puppeteer.launch({ headless: true, ...options });
  return {
    // A page of width by height CSS px; onProblem hears what it logs and
    // the errors it throws.
    async newPage({ width = 1280, height = 800, onProblem = () => {} } = {}) {
      const page = await browser.newPage();
      await sized(page, width, height);
      page.on('pageerror', (error) => onProblem(`page error: ${error.message}`));
      page.on('console', (message) => onProblem(`logged: ${message.text().slice(0, 80)}`));
      return {
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        close: () => page.close(),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: (selector) => page.click(selector),
        press: (key) => page.keyboard.press(key),
        setFile: async (selector, path) => (await page.$(selector)).uploadFile(path),
        download: async (selector) => {
          await page.click(selector);
          return saved(downloads);
        },
        screenshot: (path) => page.screenshot({ path, fullPage: true }),
        dark: () => page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }])
          .then(() => true, () => false),
      };
    },
    close: () => browser.close(),
  };
}

// A port that nothing listens on now.
async function freePort() {
  const probe = createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// WebKitGTK through WebKitWebDriver. MiniBrowser saves downloads in its
// home folder, so that is the downloads folder. Its window is at least
// 447 px wide: a narrower page is shown in a frame of its width, in a page
// of the same origin that the server gives at /.frame.
async function webkitBrowser(modules, downloads) {
  const { Builder, By, Key } = required(modules, 'selenium-webdriver');
  const port = await freePort();
  const command = process.env.WEBKIT_WEBDRIVER || onPath('WebKitWebDriver');
  const service = spawn(command, [`--port=${port}`],
    { stdio: 'ignore', env: { ...process.env, HOME: downloads } });
  process.on('exit', () => service.kill());
  let driver = null;
  for (let tries = 0; driver === null; tries += 1) {
    try {
      driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
        browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { args: ['--automation'] },
      }).build();
    } catch (error) {
      if (tries === 50) throw error;
      await pause(100);
    }
  }
  const keys = { Tab: Key.TAB, Enter: Key.ENTER };
  return {
    // Each page in a new window: one window, once it has shown a long page,
    // keeps its height.
    async newPage({ width = 1280, height = 800 } = {}) {
      const old = await driver.getWindowHandle();
      await driver.switchTo().newWindow('window');
      const opened = await driver.getWindowHandle();
      await driver.switchTo().window(old);
      await driver.close();
      await driver.switchTo().window(opened);
      await driver.manage().window().setRect({ width, height });
      // The frame is tall enough to hold the page whole: WebKitWebDriver
      // clicks beside an element that it has to scroll into view inside a
      // frame, but not one in the page around it.
      const framed = (await driver.executeScript('return innerWidth')) > width;
      const frameHeight = Math.max(height, 4000);
      const enter = async () => {
        if (!framed) return;
        await driver.switchTo().defaultContent();
        const loaded = 'return document.readyState === "complete"';
        await driver.wait(async () => (await driver.findElements(By.css('iframe'))).length > 0, 10000);
        await driver.switchTo().frame(0);
        await driver.wait(() => driver.executeScript(loaded), 10000);
      };
      const evaluate = (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg);
      return {
        goto: async (url) => {
          const http = url.startsWith('http');
          const frame = new URL(`.frame?width=${width}&height=${frameHeight}`, url).href;
          await driver.get(framed && http ? frame : url);
          if (http) await enter();
        },
        reload: async () => {
          await driver.switchTo().defaultContent();
          await driver.navigate().refresh();
          await enter();
        },
        close: async () => driver.get('about:blank'),
        evaluate,
        click: async (selector) => driver.findElement(By.css(selector)).click(),
        press: (key) => driver.actions().sendKeys(keys[key]).perform(),
        setFile: async (selector, path) => driver.findElement(By.css(selector)).sendKeys(path),
        download: async (selector) => {
          await driver.findElement(By.css(selector)).click();
          return saved(downloads);
        },
        screenshot: async (path) => writeFileSync(path, await driver.takeScreenshot(), 'base64'),
        dark: async () => false,
      };
    },
    close: async () => {
      await driver.quit();
      service.kill();
    },
  };
}

export const engines = ['chromium', 'firefox', 'webkit'];

// The engine named, started; every download lands in the folder downloads.
export async function launch(engine, modules, downloads) {
  if (!engines.includes(engine)) throw new Error(`no engine ${engine}: ${engines.join(', ')}`);
  if (!existsSync(downloads)) throw new Error(`no folder ${downloads}`);
  return engine === 'webkit'
    ? webkitBrowser(modules, downloads)
    : puppeteerBrowser(engine, modules, downloads);
}
