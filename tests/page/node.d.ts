// What the type check knows of Node.js: the parts of its built-in modules
// the page's tests and code.mjs use, and no more, as the project takes no
// package of Node's types. A test that uses more of Node declares it here.

declare var process: {
  argv: string[];
  env: Record<string, string | undefined>;
};

// The bytes Node reads and writes: a Uint8Array with text conversions.
declare class Buffer extends Uint8Array {
  static from(data: string | ArrayLike<number> | ArrayBuffer, encoding?: string): Buffer;
  static concat(list: readonly Uint8Array[]): Buffer;
  toString(encoding?: string): string;
}

declare module "node:assert/strict" {
  interface Assert {
    (value: unknown, message?: string): asserts value;
    ok(value: unknown, message?: string): asserts value;
    equal<T>(actual: unknown, expected: T, message?: string): asserts actual is T;
    notEqual(actual: unknown, expected: unknown, message?: string): void;
    deepEqual<T>(actual: unknown, expected: T, message?: string): asserts actual is T;
    notDeepEqual(actual: unknown, expected: unknown, message?: string): void;
    // Fails, too, for a value that is no string.
    match(value: unknown, pattern: RegExp, message?: string): void;
    doesNotMatch(value: unknown, pattern: RegExp, message?: string): void;
  }
  const assert: Assert;
  export default assert;
}

declare module "node:test" {
  type Body = () => void | Promise<void>;
  interface Options { skip?: boolean | string; timeout?: number }
  export function test(name: string, body: Body): Promise<void>;
  export function test(name: string, options: Options, body: Body): Promise<void>;
  export function before(body: Body): void;
  export function after(body: Body): void;
}

declare module "node:fs" {
  export function readFileSync(path: string): Buffer;
  export function readFileSync(path: string, encoding: "utf8"): string;
  export function writeFileSync(path: string, data: string | Uint8Array): void;
  export function existsSync(path: string): boolean;
  export function mkdirSync(path: string, options?: { recursive?: boolean }): void;
  export function mkdtempSync(prefix: string): string;
  export function rmSync(path: string, options?: { recursive?: boolean; force?: boolean }): void;
  export function openSync(path: string, flags: string): number;
  export function readSync(fd: number, buffer: Uint8Array, offset: number, length: number,
                           position: number | null): number;
  export function closeSync(fd: number): void;
}

declare module "node:path" {
  const path: {
    join(...parts: string[]): string;
    resolve(...parts: string[]): string;
    dirname(path: string): string;
    basename(path: string): string;
  };
  export default path;
}

declare module "node:url" {
  export function fileURLToPath(url: string): string;
  export function pathToFileURL(path: string): URL;
}

declare module "node:os" {
  export function tmpdir(): string;
}

declare module "node:module" {
  interface Require { (id: string): any; resolve(id: string): string }
  export function createRequire(from: string): Require;
}

declare module "node:child_process" {
  interface Run { stdout: Buffer; stderr: Buffer; status: number | null }
  interface Options { input?: string | Uint8Array; cwd?: string; env?: Record<string, string | undefined>;
                      maxBuffer?: number }
  export function spawnSync(command: string, args: readonly string[], options?: Options): Run;
  export function execFileSync(command: string, args: readonly string[]): Buffer;
}

declare module "node:http" {
  interface Response { writeHead(status: number, headers: Record<string, string>): void; end(body: Uint8Array): void }
  interface Server {
    listen(port: number, host: string, ready: (...args: unknown[]) => void): void;
    address(): { port: number };
    close(): void;
  }
  const http: { createServer(handle: (request: unknown, response: Response) => void): Server };
  export default http;
}
