package java.lang;

import java.io.UnsupportedEncodingException;
import java.nio.charset.Charset;
import java.util.regex.Pattern;
import zrv.vm.Fmt;

// value holds exactly the string's UTF-16 units. Several constructors share
// the array they are handed, so nothing may ever write into a String's array
// once the String exists. The VM creates strings by setting value alone.
public final class String implements CharSequence, Comparable {
    private final char[] value;
    // Never computed (hashCode is native); String(String) copies it.
    private int hash;

    public String() {
        value = new char[0];
    }

    public String(String original) {
        value = original.value;
        hash = original.hash;
    }

    public String(char[] chars) {
        this(chars, 0, chars.length);
    }

    public String(char[] chars, int offset, int count) {
        checkBounds(chars.length, offset, count);
        char[] copy = new char[count];
        System.arraycopy(chars, offset, copy, 0, count);
        value = copy;
    }

    // Takes ownership of chars without copying.
    String(char[] chars, boolean share) {
        value = chars;
    }

    public String(byte[] bytes) {
        this(bytes, 0, bytes.length);
    }

    public String(byte[] bytes, int offset, int length) {
        checkBounds(bytes.length, offset, length);
        value = decode(bytes, offset, length, null);
    }

    public String(byte[] bytes, String charsetName) throws UnsupportedEncodingException {
        this(bytes, 0, bytes.length, charsetName);
    }

    public String(byte[] bytes, Charset charset) {
        this(bytes, 0, bytes.length, charset);
    }

    // A charset the converters do not know falls back to UTF-8.
    public String(byte[] bytes, int offset, int length, Charset charset) {
        checkBounds(bytes.length, offset, length);
        char[] chars = decode(bytes, offset, length, charset.name());
        value = chars != null ? chars : decode(bytes, offset, length, null);
    }

    public String(byte[] bytes, int offset, int length, String charsetName)
            throws UnsupportedEncodingException {
        value = decodeWith(bytes, offset, length, charsetName);
    }

    public String(StringBuffer buffer) {
        value = buffer.toString().value;
    }

    private static void checkBounds(int arrayLength, int offset, int length) {
        if (offset < 0 || length < 0 || offset > arrayLength - length)
            throw new StringIndexOutOfBoundsException();
    }

    private static char[] decodeWith(byte[] bytes, int offset, int length, String charsetName)
            throws UnsupportedEncodingException {
        checkBounds(bytes.length, offset, length);
        if (charsetName == null)
            throw new NullPointerException();
        char[] chars = decode(bytes, offset, length, charsetName);
        if (chars == null)
            throw new UnsupportedEncodingException(charsetName);
        return chars;
    }

    // Both converters answer null for a charset they do not support; a null
    // name means the default charset, UTF-8.
    private static native char[] decode(byte[] bytes, int offset, int length, String charsetName);

    private static native byte[] encode(char[] chars, String charsetName);

    public native int length();

    public boolean isEmpty() {
        return length() == 0;
    }

    public native char charAt(int index);

    public void getChars(int begin, int end, char[] dst, int dstBegin) {
        if (begin < 0 || end > value.length || begin > end)
            throw new StringIndexOutOfBoundsException();
        System.arraycopy(value, begin, dst, dstBegin, end - begin);
    }

    public byte[] getBytes() {
        return encode(value, null);
    }

    public byte[] getBytes(String charsetName) throws UnsupportedEncodingException {
        if (charsetName == null)
            throw new NullPointerException();
        byte[] bytes = encode(value, charsetName);
        if (bytes == null)
            throw new UnsupportedEncodingException(charsetName);
        return bytes;
    }

    public byte[] getBytes(Charset charset) {
        byte[] bytes = encode(value, charset.name());
        return bytes != null ? bytes : getBytes();
    }

    public native boolean equals(Object other);

    public boolean equalsIgnoreCase(String other) {
        if (other == null || other.value.length != value.length)
            return false;
        return regionMatches(true, 0, other, 0, value.length);
    }

    public int compareTo(String other) {
        char[] a = value;
        char[] b = other.value;
        int n = a.length < b.length ? a.length : b.length;
        for (int i = 0; i < n; i++) {
            if (a[i] != b[i])
                return a[i] - b[i];
        }
        return a.length - b.length;
    }

    public int compareTo(Object other) {
        return compareTo((String) other);
    }

    public native int hashCode();

    public boolean regionMatches(int toffset, String other, int ooffset, int length) {
        return regionMatches(false, toffset, other, ooffset, length);
    }

    public boolean regionMatches(boolean ignoreCase, int toffset, String other, int ooffset, int length) {
        char[] a = value;
        char[] b = other.value;
        if (toffset < 0 || ooffset < 0 || toffset > (long) a.length - length
                || ooffset > (long) b.length - length)
            return false;
        while (length-- > 0) {
            char c1 = a[toffset++];
            char c2 = b[ooffset++];
            if (c1 == c2)
                continue;
            if (ignoreCase && (Character.toUpperCase(c1) == Character.toUpperCase(c2)
                    || Character.toLowerCase(c1) == Character.toLowerCase(c2)))
                continue;
            return false;
        }
        return true;
    }

    public boolean startsWith(String prefix, int toffset) {
        return regionMatches(false, toffset, prefix, 0, prefix.value.length);
    }

    public boolean startsWith(String prefix) {
        return startsWith(prefix, 0);
    }

    public boolean endsWith(String suffix) {
        return startsWith(suffix, value.length - suffix.value.length);
    }

    public native int indexOf(int ch);

    public native int indexOf(int ch, int fromIndex);

    public int lastIndexOf(int ch) {
        return lastIndexOf(ch, value.length - 1);
    }

    public native int lastIndexOf(int ch, int fromIndex);

    public int indexOf(String str) {
        return indexOf(str, 0);
    }

    public native int indexOf(String str, int fromIndex);

    public int lastIndexOf(String str) {
        return lastIndexOf(str, value.length);
    }

    public native int lastIndexOf(String str, int fromIndex);

    public boolean contains(CharSequence s) {
        return indexOf(s.toString()) >= 0;
    }

    public String substring(int begin) {
        return substring(begin, value.length);
    }

    public String substring(int begin, int end) {
        if (begin < 0 || end > value.length || begin > end)
            throw new StringIndexOutOfBoundsException();
        if (begin == 0 && end == value.length)
            return this;
        return new String(value, begin, end - begin);
    }

    public String concat(String other) {
        int extra = other.value.length;
        if (extra == 0)
            return this;
        char[] chars = new char[value.length + extra];
        System.arraycopy(value, 0, chars, 0, value.length);
        System.arraycopy(other.value, 0, chars, value.length, extra);
        return new String(chars, true);
    }

    public String replace(char oldChar, char newChar) {
        if (oldChar == newChar)
            return this;
        int first = indexOf(oldChar);
        if (first < 0)
            return this;
        char[] chars = new char[value.length];
        System.arraycopy(value, 0, chars, 0, value.length);
        for (int i = first; i < chars.length; i++) {
            if (chars[i] == oldChar)
                chars[i] = newChar;
        }
        return new String(chars, true);
    }

    public String replace(CharSequence target, CharSequence replacement) {
        String from = target.toString();
        String to = replacement.toString();
        if (from.value.length == 0)
            return this;
        int at = indexOf(from, 0);
        if (at < 0)
            return this;
        StringBuilder text = new StringBuilder(value.length + 16);
        int start = 0;
        while (at >= 0) {
            text.append(value, start, at - start).append(to);
            start = at + from.value.length;
            at = indexOf(from, start);
        }
        text.append(value, start, value.length - start);
        return text.toString();
    }

    public String[] split(String regex) {
        return split(regex, 0);
    }

    public String[] split(String regex, int limit) {
        int separator = fastSeparator(regex);
        if (separator < 0)
            return Pattern.compile(regex).split(this, limit);
        String[] parts = new String[8];
        int count = 0;
        int start = 0;
        int at = indexOf(separator, 0);
        while (at >= 0 && (limit <= 0 || count < limit - 1)) {
            if (count == parts.length) {
                String[] grown = new String[count * 2];
                System.arraycopy(parts, 0, grown, 0, count);
                parts = grown;
            }
            parts[count++] = substring(start, at);
            start = at + 1;
            at = indexOf(separator, start);
        }
        if (count == 0)
            return new String[] { this };
        String rest = substring(start);
        if (limit == 0) {
            if (rest.value.length == 0) {
                while (count > 0 && parts[count - 1].value.length == 0)
                    count--;
                String[] result = new String[count];
                System.arraycopy(parts, 0, result, 0, count);
                return result;
            }
        }
        String[] result = new String[count + 1];
        System.arraycopy(parts, 0, result, 0, count);
        result[count] = rest;
        return result;
    }

    // The separator character when regex is a single literal character (or
    // an escaped non-alphanumeric one), so split can skip the regex engine;
    // -1 otherwise.
    private static int fastSeparator(String regex) {
        char[] r = regex.value;
        if (r.length == 1) {
            char c = r[0];
            if (c == 0 || ".$|()[{^?*+\\".indexOf(c) >= 0)
                return -1;
            return c;
        }
        if (r.length == 2 && r[0] == '\\') {
            char c = r[1];
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                return -1;
            return c;
        }
        return -1;
    }

    public boolean matches(String regex) {
        return Pattern.matches(regex, this);
    }

    public String replaceAll(String regex, String replacement) {
        return Pattern.compile(regex).matcher(this).replaceAll(replacement);
    }

    public String replaceFirst(String regex, String replacement) {
        return Pattern.compile(regex).matcher(this).replaceFirst(replacement);
    }

    public static String join(CharSequence delimiter, CharSequence... elements) {
        String between = delimiter.toString();
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < elements.length; i++) {
            if (i > 0)
                text.append(between);
            text.append(String.valueOf(elements[i]));
        }
        return text.toString();
    }

    public native String toLowerCase();

    public native String toUpperCase();

    public String trim() {
        int start = 0;
        int end = value.length;
        while (start < end && value[start] <= ' ')
            start++;
        while (end > start && value[end - 1] <= ' ')
            end--;
        return substring(start, end);
    }

    public char[] toCharArray() {
        char[] chars = new char[value.length];
        System.arraycopy(value, 0, chars, 0, value.length);
        return chars;
    }

    public String toString() {
        return this;
    }

    public native String intern();

    public static String format(String format, Object... args) {
        return Fmt.format(format, args);
    }

    public static String valueOf(Object object) {
        return object == null ? "null" : object.toString();
    }

    public static String valueOf(char[] chars) {
        return new String(chars);
    }

    public static String valueOf(char[] chars, int offset, int count) {
        return new String(chars, offset, count);
    }

    public static String copyValueOf(char[] chars) {
        return new String(chars);
    }

    public static String valueOf(boolean b) {
        return b ? "true" : "false";
    }

    public static String valueOf(char c) {
        return new String(new char[] { c }, true);
    }

    public static String valueOf(int i) {
        return Integer.toString(i);
    }

    public static String valueOf(long l) {
        return Long.toString(l);
    }

    public static String valueOf(float f) {
        return Float.toString(f);
    }

    public static String valueOf(double d) {
        return Double.toString(d);
    }
}
