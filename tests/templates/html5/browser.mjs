// Headless Chromium as every page test starts it: the system's browser (or PELLORA_CHROMIUM),
// no background traffic, sound muted and media free to play without a click.
import { chromium } from 'playwright-core';

export function launchHeadlessChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.PELLORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--no-first-run', '--disable-sync', '--autoplay-policy=no-user-gesture-required', '--mute-audio',
      ...extraArgs],
  });
}
