package java.util;

import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.Charset;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

// Splits text into tokens and lines. The whole input is read into memory at
// the first query: games scan small resource files and typed input, and
// one string makes every query a plain index walk.
public final class Scanner implements Iterator {
    private Reader reader;
    private String text;
    private int pos;
    private Pattern delim;
    private boolean wholeInput;
    private boolean closed;

    public Scanner(InputStream in) {
        this(new InputStreamReader(checked(in)));
    }

    public Scanner(InputStream in, String charsetName) {
        this(readerFor(checked(in), charsetName));
    }

    public Scanner(Reader reader) {
        if (reader == null)
            throw new NullPointerException();
        this.reader = reader;
    }

    public Scanner(String source) {
        if (source == null)
            throw new NullPointerException();
        text = source;
    }

    private static InputStream checked(InputStream in) {
        if (in == null)
            throw new NullPointerException();
        return in;
    }

    private static Reader readerFor(InputStream in, String charsetName) {
        if (charsetName == null)
            throw new NullPointerException();
        if (!Charset.isSupported(charsetName))
            throw new IllegalArgumentException(charsetName);
        return new InputStreamReader(in, charsetName);
    }

    public Scanner useDelimiter(String pattern) {
        return useDelimiter(Pattern.compile(pattern));
    }

    // "\A" matches only at the start, so as a delimiter it makes the rest
    // of the input one token.
    public Scanner useDelimiter(Pattern pattern) {
        delim = pattern;
        wholeInput = pattern.pattern().equals("\\A");
        return this;
    }

    public Pattern delimiter() {
        return delim != null ? delim : Pattern.compile("\\s+");
    }

    public boolean hasNext() {
        return token() != null;
    }

    public String next() {
        int[] t = token();
        if (t == null)
            throw new NoSuchElementException();
        pos = t[1];
        return text.substring(t[0], t[1]);
    }

    public void remove() {
        throw new UnsupportedOperationException();
    }

    public boolean hasNextLine() {
        return input().length() > pos;
    }

    public String nextLine() {
        String s = input();
        if (pos >= s.length())
            throw new NoSuchElementException("No line found");
        int feed = s.indexOf('\n', pos);
        int end = feed < 0 ? s.length() : feed;
        int lineEnd = feed > pos && s.charAt(feed - 1) == '\r' ? feed - 1 : end;
        String line = s.substring(pos, lineEnd);
        pos = feed < 0 ? end : feed + 1;
        return line;
    }

    public boolean hasNextInt() {
        String t = peek();
        if (t == null)
            return false;
        try {
            Integer.parseInt(t);
            return true;
        } catch (NumberFormatException e) {
            return false;
        }
    }

    public int nextInt() {
        return Integer.parseInt(next());
    }

    public boolean hasNextLong() {
        String t = peek();
        if (t == null)
            return false;
        try {
            Long.parseLong(t);
            return true;
        } catch (NumberFormatException e) {
            return false;
        }
    }

    public long nextLong() {
        return Long.parseLong(next());
    }

    public double nextDouble() {
        return Double.parseDouble(next());
    }

    public float nextFloat() {
        return Float.parseFloat(next());
    }

    public boolean nextBoolean() {
        String t = next();
        if (t.equalsIgnoreCase("true"))
            return true;
        if (t.equalsIgnoreCase("false"))
            return false;
        throw new IllegalArgumentException(t);
    }

    public void close() {
        if (closed)
            return;
        closed = true;
        if (reader != null) {
            try {
                reader.close();
            } catch (IOException e) {
                // Nothing more can be read either way.
            }
        }
    }

    private String peek() {
        int[] t = token();
        return t == null ? null : text.substring(t[0], t[1]);
    }

    // The input, read whole at the first query; a read error ends it.
    private String input() {
        if (closed)
            throw new IllegalStateException("Scanner closed");
        if (text == null) {
            StringBuilder b = new StringBuilder();
            char[] chunk = new char[2048];
            try {
                int n;
                while ((n = reader.read(chunk, 0, chunk.length)) > 0)
                    b.append(chunk, 0, n);
            } catch (IOException e) {
                // The input ends where reading failed.
            }
            text = b.toString();
        }
        return text;
    }

    // Start and end of the next token, or null when there is none.
    private int[] token() {
        String s = input();
        int len = s.length();
        if (wholeInput)
            return pos < len ? new int[] { pos, len } : null;
        if (delim == null) {
            int start = pos;
            while (start < len && Character.isWhitespace(s.charAt(start)))
                start++;
            if (start >= len)
                return null;
            int end = start;
            while (end < len && !Character.isWhitespace(s.charAt(end)))
                end++;
            return new int[] { start, end };
        }
        Matcher m = delim.matcher(s);
        int start = pos;
        if (m.find(pos) && m.start() == pos && m.end() > pos)
            start = m.end();
        if (start >= len)
            return null;
        int end = len;
        if (m.find(start)) {
            do {
                if (m.end() > m.start()) {
                    end = m.start();
                    break;
                }
            } while (m.find());
        }
        return new int[] { start, end };
    }
}
